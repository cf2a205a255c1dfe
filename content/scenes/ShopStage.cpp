/*
 * Builds the three-dimensional set a shop shows its models on, and the interface pieces laid over
 * it. Build resets the global render settings, makes the camera, lights, floor and stand, and
 * hands back the turntable's transform; whatever is parented to that transform turns with it.
 * DressedModel runs Build itself before placing its figure, so calling both in one scene would
 * make two cameras and two stands. The other functions add a message card, the exit buttons and a
 * cash box under a canvas root given by the caller.
 */
#include "content/scenes/ShopStage.hpp"

#include <algorithm>

#include "content/models/ModelLibrary.hpp"
#include "content/models/PlayerParts.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UINavigation.hpp"

namespace nh {

// The step is scaled by the length of the frame, so the rate doesn't depend on the frame rate: at
// 30 a full turn takes 12 seconds.
void Turntable::Update() { transform()->Rotate({0, speed * Time::unscaledDeltaTime, 0}); }

// Works from the camera's current aspect on every frame, so a resized or rotated screen needs no
// event. It also overwrites any value written straight to fieldOfView; change landscapeFov
// instead.
void ShopCameraFit::LateUpdate() {
    auto* cam = GetComponent<Camera>();
    if (!cam)
        return;
    // Below an aspect of 1 the angle grows by 1.7, capped at 75 degrees: 34 gives 57.8, while 50
    // would give 85 and is held at 75.
    cam->fieldOfView = cam->aspect() < 1 ? std::min(75.0f, landscapeFov * 1.7f) : landscapeFov;
}

namespace ShopStage {

using namespace MenuKit;

Transform* Build(const Vector3& eye, const Vector3& target, float fov, float standRadius) {
    // These settings are shared by the whole program, so the reset has to come before the
    // assignments below or it would undo them.
    RenderSettings::Reset();
    RenderSettings::fog = false;
    RenderSettings::ambientIntensity = 0.55f;
    RenderSettings::skyTopColor = {0.02f, 0.02f, 0.08f, 1};
    RenderSettings::skyHorizonColor = {0.22f, 0.06f, 0.26f, 1};

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = fov;
    camera->nearClipPlane = 0.05f;
    camera->farClipPlane = 100;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.05f, 0.03f, 0.1f, 1};
    cam->transform()->SetPosition(eye);
    cam->transform()->LookAt(target);
    // The fit component needs the same angle: left at its default of 34 it would replace any other
    // fov passed in.
    cam->AddComponent<ShopCameraFit>()->landscapeFov = fov;

    GameObject* key = GameObject::Create("KeyLight");
    key->transform()->SetEulerAngles({40, 30, 0});
    auto* sun = key->AddComponent<Light>(LightType::Directional);
    sun->intensity = 1.1f;
    sun->shadows = LightShadows::Soft;
    // A soft fill from behind the camera, so dark metal still reads.
    GameObject* fillGo = GameObject::Create("FillLight");
    fillGo->transform()->SetEulerAngles({20, 0, 0});
    fillGo->AddComponent<Light>(LightType::Directional)->intensity = 0.6f;
    // Neon rims from both sides, the showroom's colours.
    const struct {
        Vector3 at;
        Color colour;
    } rims[] = {{{-2.2f, 2.2f, 1.2f}, HudKit::kNeon}, {{2.2f, 2.0f, 1.0f}, HudKit::kCyan}};
    // At z 1.2 and 1.0 the rims stand on the far side of the model from DressedModel's camera at z
    // -4.4, so they catch its edges.
    for (const auto& r : rims) {
        GameObject* rim = GameObject::Create("RimLight");
        rim->transform()->SetPosition(r.at);
        auto* l = rim->AddComponent<Light>(LightType::Point);
        l->color = r.colour;
        l->intensity = 2.2f;
        l->range = 6;
    }

    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshRenderer>(Mesh::Plane(30, 30, 1), Material::Create({0.09f, 0.08f, 0.13f, 1}));
    GameObject* stand = GameObject::Create("Stand");
    // Half of the 0.12 height, which rests the stand on the floor and puts its top at 0.12, where
    // the turntable sits. Change these numbers together.
    stand->transform()->SetPosition({0, 0.06f, 0});
    stand->AddComponent<MeshRenderer>(Mesh::Cylinder(standRadius, 0.12f, 40),
                                      Material::Create({0.25f, 0.23f, 0.32f, 1}));
    GameObject* ring = GameObject::Create("StandRing");
    ring->transform()->SetPosition({0, 0.02f, 0});
    // Slightly wider than the stand and lower, so a neon band shows round its foot: a radius of
    // 0.7 gives a ring of 0.76.
    ring->AddComponent<MeshRenderer>(Mesh::Cylinder(standRadius + 0.06f, 0.04f, 40),
                                     Material::Create(HudKit::kNeon));
    // An empty object apart from the stand, so the stand and ring stay still while the children of
    // this one turn.
    GameObject* top = GameObject::Create("Turntable");
    top->transform()->SetPosition({0, 0.12f, 0});
    top->AddComponent<Turntable>();
    return top->transform();
}

GameObject* Message(Transform* root, const std::string& name, const std::string& text, const Color& colour) {
    GameObject* card = Node(name, root, {0.5f, 0.5f}, {0, 40}, {560, 110});
    Panel(card, kPanel, 24);
    Label("Text", card->transform(), {0.5f, 0.5f}, {}, {540, 90}, text, 34, TextAnchor::MiddleCenter, colour);
    card->SetActive(false);
    return card;
}

GameObject* ContinueAndBack(Transform* root, Canvas* canvas, std::function<void()> next, std::function<void()> back) {
    Button* cont = MakeButton("Continue", root, {1, 0}, {-210, 62}, {380, 72}, "CONTINUE", kNeon, std::move(next));
    // Passed without a move because the cancel listener below still needs the same function;
    // moving it here could leave that listener nothing to call.
    MakeButton("Back", root, {0, 0}, {150, 62}, {260, 66}, "BACK", kSecondary, back);
    canvas->gameObject()->AddComponent<NavigationCancel>()->onCancel.AddListener(std::move(back));
    return cont->gameObject();
}

PlayerParts* DressedModel() {
    Transform* stand = Build({0, 1.25f, -4.4f}, {0, 0.98f, 0}, 34);
    // The half turn points the model's local +Z toward negative z, where the camera stands.
    GameObject* model = Instantiate(ModelLibrary::WardrobeModel(), stand->position(), Quaternion::Euler(0, 180, 0));
    model->name = "DisplayModel";
    model->transform()->SetParent(stand, true);
    return model->GetComponent<PlayerParts>();
}

// Nothing here follows the player's cash: the label reads "$ 0" until the caller writes the real
// amount through the returned pointer, and again after each purchase.
Text* Balance(Transform* root) {
    GameObject* cash = Node("Balance", root, {1, 1}, {-160, -50}, {260, 56});
    Panel(cash, kPanel);
    return Label("Cash", cash->transform(), {0.5f, 0.5f}, {}, {240, 50}, "$ 0", 30, TextAnchor::MiddleCenter,
                 kGreen);
}

}  // namespace ShopStage

}  // namespace nh
