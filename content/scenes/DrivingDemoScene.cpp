#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "content/models/AnimatorControllers.hpp"
#include "content/models/HumanClips.hpp"
#include "content/models/HumanFigure.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "packages/character/ThirdPersonController.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/OnFootControlPanel.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/VehicleDriver.hpp"
#include "packages/driving/VehicleRig.hpp"

namespace nh {
namespace {

// A straight city street to try the driving package: a parked saloon, a walking player
// with the on-foot touch controls, the orbit camera, and (in "DrivingDemoCar") a run
// down the street in the saloon with the chase camera.

GameObject* Solid(const char* name, const Vector3& centre, const Vector3& size, const Color& c, bool collide = true) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(centre);
    auto* r = go->AddComponent<MeshRenderer>(Mesh::Box(size), Material::Create(c));
    r->isStatic = true;
    if (collide) go->AddComponent<BoxCollider>()->size = size;
    return go;
}

void Street() {
    Solid("Ground", {0, -0.5f, 500}, {400, 1, 1400}, Color::FromBytes(78, 84, 80));
    Solid("Road", {0, 0.005f, 500}, {12, 0.01f, 1400}, Color::FromBytes(44, 46, 52), false);
    for (int i = -10; i < 230; ++i)
        Solid("Lane", {0, 0.012f, i * 6.0f}, {0.18f, 0.01f, 3}, Color::FromBytes(235, 220, 140), false);
    for (float x : {-7.0f, 7.0f}) Solid("Kerb", {x, 0.07f, 500}, {2, 0.14f, 1400}, Color::FromBytes(150, 150, 155));
    // Blocks either side, in a few neon-lit colours.
    const Color tones[4] = {Color::FromBytes(60, 66, 88), Color::FromBytes(96, 74, 92), Color::FromBytes(70, 92, 96),
                            Color::FromBytes(110, 104, 96)};
    for (int i = 0; i < 60; ++i)
        for (int side = 0; side < 2; ++side) {
            float h = 8 + float((i * 7 + side * 5) % 9) * 3.5f;
            float w = 14 + float((i * 3 + side) % 4) * 2;
            float x = (side ? 1 : -1) * (16 + w * 0.5f);
            Solid("Block", {x, h * 0.5f, -20 + i * 20.0f}, {w, h, 16}, tones[(i + side) % 4]);
        }
}

CarController* Saloon(const Vector3& at, float heading, const Color& paint) {
    GameObject* car = GameObject::Create("Saloon");
    car->layer = 10;
    car->transform()->SetPosition(at);
    car->transform()->SetEulerAngles({0, heading, 0});
    CarTuning t = CarTuning::Saloon();
    CarController* cc = VehicleRig::BuildCar(*car, t);
    auto paintMat = Material::Create(paint);
    auto glass = Material::Create(Color::FromBytes(40, 60, 80));
    auto add = [&](const char* name, const Vector3& pos, const Vector3& size, std::shared_ptr<Material> m) {
        GameObject* p = GameObject::Create(name, car->transform());
        p->transform()->SetLocalPosition(pos);
        p->AddComponent<MeshRenderer>(Mesh::Box(size), m);
    };
    add("Body", {0, 0.72f, 0}, {1.8f, 0.62f, 4.4f}, paintMat);
    add("Cabin", {0, 1.28f, -0.25f}, {1.62f, 0.56f, 2.3f}, glass);
    add("Roof", {0, 1.57f, -0.25f}, {1.55f, 0.05f, 2.1f}, paintMat);
    auto tyre = Mesh::Cylinder(t.wheelRadius, 0.24f, 18);
    auto rubber = Material::Create(Color::FromBytes(24, 24, 26));
    for (auto& w : cc->wheels) {
        GameObject* pivot = GameObject::Create("WheelVisual", car->transform());
        GameObject* mesh = GameObject::Create("Tyre", pivot->transform());
        mesh->transform()->SetLocalEulerAngles({0, 0, 90});
        mesh->AddComponent<MeshRenderer>(tyre, rubber);
        w.visual = pivot->transform();
    }
    return cc;
}

std::shared_ptr<const AnimatorController> PlayerWithSeat() {
    static std::shared_ptr<const AnimatorController> c = [] {
        auto copy = std::make_shared<AnimatorController>(*AnimatorControllers::Player());
        if (copy->layers.empty()) return std::shared_ptr<const AnimatorController>(copy);
        auto& sm = copy->layers[0].stateMachine;
        bool has = false;
        for (auto& s : sm.states) has = has || s.name == "Seated";
        if (!has) sm.AddState("Seated", HumanClips::Get("Seated"));
        return std::shared_ptr<const AnimatorController>(copy);
    }();
    return c;
}

GameObject* Player(const Vector3& at) {
    GameObject* p = GameObject::Create("Player");
    p->tag = "Player";
    p->transform()->SetPosition(at);
    HumanLook look;
    look.shirt = Color::FromBytes(230, 60, 140);
    look.pants = Color::FromBytes(30, 34, 52);
    HumanFigure::Build(*p, look);
    p->AddComponent<Animator>(PlayerWithSeat());
    auto* cap = p->AddComponent<CapsuleCollider>();
    cap->radius = 0.3f;
    cap->height = 1.8f;
    cap->center = {0, 0.9f, 0};
    p->AddComponent<Rigidbody>()->mass = 70;
    p->AddComponent<ThirdPersonController>();
    p->AddComponent<VehicleDriver>();
    return p;
}

PlayerCamera* CameraRig(GameObject* player, float yaw) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 58;
    c->farClipPlane = 700;
    auto* pc = cam->AddComponent<PlayerCamera>();
    pc->SetTarget(player->transform());
    pc->SetFollowBody(player->GetComponent<Rigidbody>());
    pc->yaw = yaw;
    pc->pitch = 12;
    return pc;
}

Text* Label(GameObject* go, const std::string& s, int size, TextAnchor a) {
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = a;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    go->AddComponent<Outline>();
    return t;
}

GameObject* UiNode(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Of(go)->SetAnchor(anchor, pos, size);
    return go;
}

// Speed and gear in the corner while driving.
class DrivingDemoHud : public Behaviour {
public:
    Ref<VehicleDriver> driver;
    Ref<Text> text;
    void Update() override {
        if (!text) return;
        VehicleController* v = driver ? driver->currentVehicle() : nullptr;
        if (!v) {
            text->text = "";
            return;
        }
        char buf[64];
        auto* car = dynamic_cast<CarController*>(v);
        std::snprintf(buf, sizeof buf, "%3.0f km/h   gear %d", v->CurrentSpeed(), car ? car->gear() : 1);
        text->text = buf;
    }
};

// Drives the demo run: asks to get in, then holds the pedal down the street.
class DrivingDemoRun : public Behaviour {
public:
    Ref<VehicleDriver> driver;
    void Start() override { DrivingInput::driving = true; }
    void FixedUpdate() override {
        VehicleController* v = driver ? driver->currentVehicle() : nullptr;
        if (!v) return;
        DrivingInput::accelFwd = v->CurrentSpeed() < 75 ? 1.0f : 0.0f;
        // Hold the lane just left of the middle line.
        float offset = v->transform()->position().x + 3.0f;
        DrivingInput::steerAmount = Mathf::Clamp(-offset * 0.15f, -0.3f, 0.3f);
    }
};

void Build(bool driving) {
    RenderSettings::Reset();
    RenderSettings::fogStartDistance = 80;
    RenderSettings::fogEndDistance = 600;
    DrivingInput::Reset();
    DrivingInput::controlMode = ControlMode::touch;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({40, -35, 0});
    auto* light = sun->AddComponent<Light>(LightType::Directional);
    light->intensity = 1.15f;
    light->shadows = LightShadows::Soft;

    Street();
    CarController* car = Saloon({-3, 0.05f, 10}, 0, Color::FromBytes(40, 170, 210));
    Saloon({3.2f, 0.05f, 40}, 180, Color::FromBytes(200, 60, 70));
    Saloon({3.2f, 0.05f, 110}, 180, Color::FromBytes(230, 190, 60));
    (void)car;

    // On foot: beside the parked car's door, facing up the street. Driving: at the door.
    GameObject* player = Player(driving ? Vector3{-4.6f, 0.02f, 10.1f} : Vector3{-5.2f, 0.02f, 8.5f});
    if (!driving) player->transform()->SetEulerAngles({0, 35, 0});
    PlayerCamera* cam = CameraRig(player, driving ? 0 : 25);
    (void)cam;
    auto* driver = player->GetComponent<VehicleDriver>();

    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    RectTransform::Of(canvasGo);
    OnFootControlPanel* panel = OnFootControlPanel::Build(canvasGo->transform());

    // The get-in button the driver shows near a vehicle; it raises the driving request.
    GameObject* getIn = UiNode("GetInVehicle", canvasGo->transform(), {1, 1}, {-120, -150}, {170, 64});
    auto* img = getIn->AddComponent<Image>();
    img->sprite = Sprite::RoundedRect(16);
    img->type = ImageType::Sliced;
    img->color = {0.1f, 0.85f, 0.55f, 0.9f};
    getIn->AddComponent<Button>()->onClick.AddListener([] { DrivingInput::driving = !DrivingInput::driving; });
    Label(UiNode("Caption", getIn->transform(), {0.5f, 0.5f}, {}, {150, 40}), "GET IN", 24, TextAnchor::MiddleCenter);
    GameObject* atDoor = UiNode("GetInVehicle1", canvasGo->transform(), {0.5f, 0.5f}, {0, 120}, {400, 40});
    Label(atDoor, "At the door: tap GET IN to drive", 22, TextAnchor::MiddleCenter);
    driver->getInVehicle = getIn;
    driver->getInVehicle1 = atDoor;

    auto* ui = canvasGo->AddComponent<GameUiController>();
    ui->onFootPanel = panel;
    ui->driver = driver;
    auto* hud = canvasGo->AddComponent<DrivingDemoHud>();
    hud->driver = driver;
    hud->text = Label(UiNode("Speed", canvasGo->transform(), {0.5f, 1}, {0, -50}, {400, 50}), "", 34,
                      TextAnchor::MiddleCenter);

    if (driving) GameObject::Create("Demo run")->AddComponent<DrivingDemoRun>()->driver = driver;
}

void BuildFoot(Scene&) { Build(false); }
void BuildCar(Scene&) { Build(true); }

SceneRegistration regFoot("DrivingDemoFoot", 960, &BuildFoot);
SceneRegistration regCar("DrivingDemoCar", 961, &BuildCar);

}  // namespace
}  // namespace nh
