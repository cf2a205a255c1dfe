// A showcase of the renderer: a lit, shadowed block of coloured boxes, a
// scrolling canal of light, spinning signs and a spark fountain.
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"

namespace nh {

namespace {

// Slides the "_MainTex" of its renderer's material.
class DemoTextureScroller : public Behaviour {
public:
    // The first component is u and the second v, so by default only v moves.
    Vector2 speed{0, 0.35f};  // uv per second
    void Update() override {
        if (auto* r = GetComponent<MeshRenderer>()) {
            // The step is scaled by the frame's time, so the slide has the same pace at any frame
            // rate: at 0.35 per second, v advances by 1 in about 2.9 seconds.
            offset += speed * Time::deltaTime;
            r->material()->SetTextureOffset("_MainTex", offset);
        }
    }
    Vector2 offset{};
};

// Turns its object about the y axis and bobs it round the height it stood at when Start ran.
class DemoSpinner : public Behaviour {
public:
    float degreesPerSecond = 45;
    float bob = 0.4f;
    float phase = 0;
    float baseY = 0;
    // The rest height is read once, so the object must already be in place by now.
    void Start() override { baseY = transform()->position().y; }
    void Update() override {
        transform()->Rotate(0, degreesPerSecond * Time::deltaTime, 0);
        Vector3 p = transform()->position();
        // The height is worked out afresh from baseY rather than added to the last one, so the bob
        // can't drift, and a y set by other code is overwritten on the next update. With bob 0.4,
        // a sign placed at 3.2 moves between 2.8 and 3.6, once every pi seconds.
        p.y = baseY + std::sin(Time::time * 2 + phase) * bob;
        transform()->SetPosition(p);
    }
};

// Makes an object with a MeshRenderer and hands it back so that the caller can add behaviours.
// Passing the same mesh and material pointers to several calls makes the objects share them.
GameObject* Place(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 pos,
                  bool isStatic, Vector3 euler = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat))->isStatic = isStatic;
    return go;
}

void BuildRenderDemo(Scene&) {
    RenderSettings::Reset();
    RenderSettings::skyTopColor = {0.20f, 0.38f, 0.72f, 1};
    RenderSettings::skyHorizonColor = {0.80f, 0.78f, 0.82f, 1};
    RenderSettings::groundColor = {0.33f, 0.31f, 0.30f, 1};
    RenderSettings::fogStartDistance = 40;
    RenderSettings::fogEndDistance = 260;
    // The fixed seed gives the same town on each build. The draws below depend on their order, so
    // one more or one fewer changes the blocks after it.
    RandomSource rng(7);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({-26, 17, -34});
    // The aim is taken from where the camera stands, so the position has to be set first.
    cam->transform()->LookAt(Vector3{2, 1.5f, 6});
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->farClipPlane = 600;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({38, 118, 0});
    auto* light = sun->AddComponent<Light>(LightType::Directional);
    light->color = {1.0f, 0.93f, 0.82f, 1};
    light->intensity = 1.35f;
    light->shadows = LightShadows::Soft;

    // The ground: tiled asphalt-like noise.
    auto asphalt = Material::Create({0.58f, 0.58f, 0.60f, 1},
                                    Texture::Noise(128, 16, {0.66f, 0.66f, 0.68f, 1}, {0.80f, 0.80f, 0.82f, 1}, 3));
    asphalt->mainTextureScale = {160, 160};
    Place("Ground", Mesh::Plane(1600, 1600, 8), asphalt, {0, 0, 0}, true);
    // Pavement plots under the blocks.
    auto pavement = Material::Create({0.74f, 0.72f, 0.69f, 1});
    // The slab is 0.1 thick and centred at 0.05, so it rests on the ground with its top at 0.1. In
    // x it spans -28.5 to -5.5, which holds the block columns at -27 to -6.
    Place("Plot", Mesh::Box({23, 0.1f, 57}), pavement, {-17, 0.05f, 15}, true);
    Place("Plot", Mesh::Box({23, 0.1f, 57}), pavement, {17, 0.05f, 15}, true);

    // A few hundred blocks in a grid of plots, five paints, some with window facades.
    std::vector<std::shared_ptr<Material>> paints = {
        Material::Create({0.86f, 0.33f, 0.28f, 1}), Material::Create({0.95f, 0.75f, 0.30f, 1}),
        Material::Create({0.30f, 0.62f, 0.80f, 1}), Material::Create({0.42f, 0.72f, 0.44f, 1}),
        Material::Create({0.90f, 0.88f, 0.84f, 1})};
    auto facade = Material::Create(Color::white(), Texture::WindowsFacade(4, 8, {0.72f, 0.70f, 0.68f, 1},
                                                                          {1.0f, 0.85f, 0.55f, 1},
                                                                          {0.18f, 0.22f, 0.30f, 1}, 11));
    for (int gx = -9; gx <= 9; ++gx)
        for (int gz = -4; gz <= 14; ++gz) {
            // Columns -1, 0 and 1 stay empty, so the nearest blocks are centred at x -6 and 6. The
            // skip comes before any draw and uses up no random numbers.
            if (std::abs(gx) <= 1) continue;  // the canal runs here
            if (rng.Value() < 0.12f) continue;
            // Multiplying two draws favours low blocks: heights run from 0.6 to 5.1 but average
            // about 1.7.
            float h = 0.6f + rng.Value() * rng.Value() * 4.5f;
            float w = 1.2f + rng.Value() * 0.9f, d = 1.2f + rng.Value() * 0.9f;
            auto mesh = Mesh::Box({w, h, d});
            bool tall = h > 3.2f;
            // Only blocks that aren't tall draw a paint, so the number of draws differs from cell
            // to cell.
            auto mat = tall ? facade : paints[size_t(rng.Range(0, int(paints.size())))];
            // Half the height plus the slab's 0.1 sets the base on the pavement: a block 3 high is
            // centred at 1.6.
            Place("Block", mesh, mat, {gx * 3.0f, h * 0.5f + 0.1f, gz * 3.0f}, true, {0, rng.Range(-8.0f, 8.0f), 0});
        }

    // The canal: a stripe texture scrolling under the light.
    auto canalTex = Texture::Stripes(64, 4, {0.10f, 0.55f, 0.85f, 1}, {0.55f, 0.90f, 1.0f, 1});
    auto canal = Material::Create(Color::white(), canalTex);
    canal->mainTextureScale = {1, 12};
    canal->emission = {0.05f, 0.12f, 0.20f, 1};
    // Lifted 0.03 so that it doesn't flicker against the ground plane at 0.
    GameObject* water = Place("Canal", Mesh::Plane(5, 60), canal, {0, 0.03f, 14}, false);
    water->GetComponent<MeshRenderer>()->castShadows = false;
    water->AddComponent<DemoTextureScroller>();

    // Spinning signs, all one mesh and material: drawn instanced.
    auto neon = Material::Create({1.0f, 0.3f, 0.75f, 1});
    neon->emission = {0.55f, 0.08f, 0.40f, 1};
    auto sign = Mesh::Box({0.8f, 0.8f, 0.8f});
    for (int i = 0; i < 12; ++i) {
        // Odd and even i take opposite sides, and the integer division puts both of a pair in one
        // row: i = 4 and i = 5 both give z = 2 * 7 - 6 = 8.
        GameObject* s = Place("Sign", sign, neon, {(i % 2 ? 2.6f : -2.6f), 3.2f, float(i / 2) * 7 - 6}, false,
                              {45, 0, 45});
        auto* sp = s->AddComponent<DemoSpinner>();
        // One radian between neighbours keeps the signs from bobbing in step.
        sp->phase = float(i);
    }
    auto orb = Material::Create({0.95f, 0.95f, 1.0f, 1});
    Place("Orb", Mesh::Sphere(1.3f, 24, 16), orb, {0, 1.5f, -6}, false);
    Place("Pillar", Mesh::Capsule(0.5f, 3.0f, 16), paints[2], {4.5f, 1.5f, -8}, false);
    Place("Tank", Mesh::Cylinder(1.0f, 2.0f, 24), paints[1], {-4.5f, 1.0f, -8}, false);

    // A warm street lamp and a cyan one.
    for (int i = 0; i < 2; ++i) {
        GameObject* lamp = GameObject::Create("Lamp");
        lamp->transform()->SetPosition({i ? 3.0f : -3.0f, 2.5f, i ? 4.0f : -2.0f});
        auto* pl = lamp->AddComponent<Light>(LightType::Point);
        pl->color = i ? Color{0.3f, 0.9f, 1.0f, 1} : Color{1.0f, 0.6f, 0.25f, 1};
        pl->intensity = 2.5f;
        pl->range = 9;
    }

    // A fountain of sparks over the orb.
    GameObject* fx = GameObject::Create("Sparks");
    fx->transform()->SetPosition({0, 2.8f, -6});
    // The pitch of -90 turns the forward axis straight up, so the sparks leave upwards.
    fx->transform()->SetEulerAngles({-90, 0, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 180;
    ps->startLifetime = 1.6f;
    ps->startSpeed = 7;
    ps->startSize = 0.35f;
    ps->endSizeFactor = 0.3f;
    ps->shapeAngle = 22;
    ps->gravityModifier = 0.8f;
    ps->startColor = {1.0f, 0.85f, 0.35f, 1};
    ps->endColor = {1.0f, 0.25f, 0.05f, 0};
    // At 180 a second living 1.6 seconds, about 288 sparks are alive at once, well under this cap.
    ps->maxParticles = 600;
}

// Constructed during static initialisation, so the scene gets listed without any call to this
// code.
static nh::SceneRegistration reg("RenderDemo", &BuildRenderDemo);

}  // namespace
}  // namespace nh
