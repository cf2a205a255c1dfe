/*
 * Registers six fixed views of the city, by day, dusk and night, each as a scene of its own. The
 * builders only pass an eye point, a target and light settings to one shared function, which
 * builds the city and then places the main camera. Nothing is added here to move that camera.
 */
#include "content/city/CityBuilder.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"

namespace nh {
namespace {

// The city with one camera looking from `eye` toward `target`.
void CityView(const Vector3& eye, const Vector3& target, bool dusk, float fov = 60, float nearClip = 0.3f,
              float hour = -1) {
    CityOptions o;
    o.dusk = dusk;
    // Only the night view gives an hour, 23; the other five hand on -1, which is no clock hour.
    o.timeOfDay = hour;
    CityBuilder::Build(o);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = fov;
    c->nearClipPlane = nearClip;
    c->farClipPlane = 4000;
    cam->transform()->SetPosition(eye);
    cam->transform()->LookAt(target);
}

// From 540 up nothing is near the lens, so the near plane can sit at 2. That makes the far to near
// ratio 2000 instead of about 13333 at 0.3, which leaves more depth precision for distant roofs.
void BuildAerial(Scene&) { CityView({500, 540, -620}, {-30, 0, 60}, false, 55, 2.0f); }
void BuildDowntown(Scene&) { CityView({49.5f, 1.7f, -40}, {49.5f, 12, 60}, false); }
void BuildHarbour(Scene&) { CityView({-60, 14, -500}, {160, 2, -420}, false); }
void BuildPark(Scene&) { CityView({-150, 9, 212}, {-60, 2, 300}, false); }
void BuildDusk(Scene&) { CityView({170, 45, -160}, {60, 30, 60}, true); }
// The downtown street at night: lamps, lit windows and signs.
void BuildNight(Scene&) { CityView({49.5f, 1.7f, -40}, {49.5f, 12, 60}, false, 60, 0.3f, 23); }

SceneRegistration regAerial("CityAerial", &BuildAerial);
SceneRegistration regDowntown("CityDowntown", &BuildDowntown);
SceneRegistration regHarbour("CityHarbour", &BuildHarbour);
SceneRegistration regPark("CityPark", &BuildPark);
SceneRegistration regDusk("CityDusk", &BuildDusk);
SceneRegistration regNight("CityNight", &BuildNight);

}  // namespace
}  // namespace nh
