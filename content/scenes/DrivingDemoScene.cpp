#include <cmath>
#include <cstdio>
#include <string>

#include "content/city/CityBuilder.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameLayers.hpp"
#include "packages/character/ThirdPersonController.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/OnFootControlPanel.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {
namespace {

// The downtown avenue at the player's start, to try the driving package: the saloon
// parked at the kerb, the player beside it with the on-foot touch controls and the
// orbit camera, and (in "DrivingDemoCar") a run west down the avenue with the chase camera.

// The avenue runs along x; westbound traffic keeps to its north half (right-hand traffic).
constexpr float kKerbLaneZ = 5.25f;  // centre of the westbound kerb lane
constexpr float kParkZ = 5.9f;       // a parked car's middle, just off the kerb

Quaternion Heading(float yaw) { return Quaternion::Euler(0, yaw, 0); }

CarController* Park(const Template& model, float x, float z, float yaw) {
    GameObject* car = Instantiate(model, {x, 0.05f, z}, Heading(yaw));
    return car->GetComponent<CarController>();
}

GameObject* Player(const Vector3& at, float yaw) {
    GameObject* p = Instantiate(ModelLibrary::Player(), at, Heading(yaw));
    p->AddComponent<ThirdPersonController>();
    p->AddComponent<VehicleDriver>();
    return p;
}

PlayerCamera* CameraRig(GameObject* player, float yaw) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 58;
    c->farClipPlane = 1200;
    auto* pc = cam->AddComponent<PlayerCamera>();
    pc->SetTarget(player->transform());
    pc->SetFollowBody(player->GetComponent<Rigidbody>());
    pc->yaw = yaw;
    pc->pitch = 12;
    pc->distance = 5.5f;
    pc->obstacleMask = GameLayers::CameraObstacles;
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

// Drives the demo run: asks to get in, then holds the pedal down the avenue's kerb lane.
class DrivingDemoRun : public Behaviour {
public:
    Ref<VehicleDriver> driver;
    float laneZ = kKerbLaneZ;
    float stopX = -370;
    void Start() override { DrivingInput::driving = true; }
    void FixedUpdate() override {
        VehicleController* v = driver ? driver->currentVehicle() : nullptr;
        if (!v) return;
        const float speed = v->CurrentSpeed();
        if (v->transform()->position().x > stopX) {
            DrivingInput::accelFwd = speed < 75 ? 1.0f : 0.0f;
        } else {
            // The avenue ends at the city's west edge: brake to a stop short of it.
            DrivingInput::accelFwd = 0;
            DrivingInput::accelBack = speed > 5 ? -1.0f : 0.0f;
            DrivingInput::brake = speed <= 5;
        }
        // Heading west the car's right is +z: steer back by the offset and damp by the heading.
        float offset = v->transform()->position().z - laneZ;
        float drift = v->transform()->forward().z;
        DrivingInput::steerAmount = Mathf::Clamp(-(offset * 0.15f + drift * 1.5f), -0.3f, 0.3f);
    }
};

void Build(bool driving) {
    DrivingInput::Reset();
    DrivingInput::controlMode = ControlMode::touch;

    CityBuilder::Build(CityOptions{});
    Vector3 start{55, 0.15f, 9.7f};
    if (CityPlaces* places = CityPlaces::instance)
        if (const CityPlace* p = places->Find("PlayerStart")) start = p->position;

    // Parked facing west in the kerb lane below the start; a sports car behind, a van across.
    const float carX = start.x - 1.5f;
    CarController* car = Park(ModelLibrary::Saloon(), carX, kParkZ, 270);
    Park(ModelLibrary::SportsCar(), carX + 9, kParkZ, 270);
    Park(ModelLibrary::Van(), carX + 4, -kParkZ, 90);

    // At the saloon's door, looking down the avenue (on foot a step back, so the prompt and the car show).
    Vector3 door = car->door->position();
    GameObject* player = driving ? Player({door.x, 0.05f, door.z}, 270)
                                 : Player({door.x + 0.6f, 0.05f, door.z - 0.2f}, 280);
    CameraRig(player, driving ? 270 : 292);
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
    getIn->AddComponent<Button>()->onClick.AddListener(
        [] { DrivingInput::driving = !DrivingInput::driving; });
    Label(UiNode("Caption", getIn->transform(), {0.5f, 0.5f}, {}, {150, 40}), "GET IN", 24,
          TextAnchor::MiddleCenter);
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

SceneRegistration regFoot("DrivingDemoFoot", &BuildFoot);
SceneRegistration regCar("DrivingDemoCar", &BuildCar);

}  // namespace
}  // namespace nh
