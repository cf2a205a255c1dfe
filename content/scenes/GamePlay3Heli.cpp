#include "content/scenes/GamePlay3Heli.hpp"

#include "content/city/City.hpp"
#include "content/missions/HeliHud.hpp"
#include "content/models/EffectModels.hpp"
#include "content/models/ExplosionPush.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/ShapeBuilder.hpp"
#include "content/models/VehicleParts.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameLayers.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/CameraSmoothFollow.hpp"
#include "game/player/GameControl.hpp"
#include "game/vehicles/Heli.hpp"
#include "game/vehicles/HeliController.hpp"
#include "game/vehicles/HeliLand.hpp"
#include "game/vehicles/HeliPropeller.hpp"
#include "game/vehicles/HeliSounds.hpp"
#include "game/vehicles/HeliVehicle.hpp"
#include "game/vehicles/HeliWeapons.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {

const Color kPadPaint = Color::FromBytes(52, 56, 62);
const Color kPadMark = Color::FromBytes(255, 196, 0);

// A rocket as the eye sees it on its way: body, nose and a glowing exhaust.
void BuildRocket(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        b.Tube({0, 0, 0}, 0.07f, 0.9f, Color::FromBytes(70, 78, 60), 10);
        b.Sphere({0, 0, 0.48f}, 0.072f, Color::FromBytes(200, 40, 30), {1, 1, 2.2f}, {}, 10);
        return b.Build();
    }();
    ModelKit::MeshChild(root, "Model", mesh);
    static const auto flame = Mesh::Capsule(0.09f, 0.5f, 8);
    ModelKit::MeshChild(root, "Flame", flame, ModelKit::Glow({1, 0.7f, 0.25f, 1}), {0, 0, -0.6f}, {90, 0, 0});
    auto* smoke = ModelKit::Particles(root, "Smoke", {0, 0, -0.7f});
    smoke->loop = true;
    smoke->rateOverTime = 60;
    ModelKit::SetPuff(*smoke, {.life = 0.6f,
                               .speed = 0.5f,
                               .size = 0.5f,
                               .from = {0.8f, 0.78f, 0.75f, 0.6f},
                               .to = {0.5f, 0.5f, 0.5f, 0},
                               .additive = false});
    smoke->Play();
}

void BuildTracer(GameObject& root) {
    static const auto mesh = Mesh::Capsule(0.03f, 1.2f, 6);
    ModelKit::MeshChild(root, "Tracer", mesh, ModelKit::Glow({1, 0.9f, 0.45f, 1}), {}, {90, 0, 0});
}

// The explosion of the game, without its blast wave: the rocket's own blast does the pushing.
void BuildImpact(GameObject& root) {
    EffectModels::BuildExplosion(root);
    for (ExplosionPush* p : root.GetComponentsInChildren<ExplosionPush>(true)) p->force = 0;
}

const Template& RocketTemplate() {
    static const Template t("HeliRocket", &BuildRocket);
    return t;
}
const Template& TracerTemplate() {
    static const Template t("HeliTracer", &BuildTracer);
    return t;
}
const Template& ImpactTemplate() {
    static const Template t("HeliRocketImpact", &BuildImpact);
    return t;
}

float GroundAt(float x, float z) {
    Physics::SyncTransforms();
    RaycastHit hit;
    if (Physics::Raycast({x, 60, z}, Vector3::down(), hit, 120, Physics::DefaultRaycastLayers,
                         QueryTriggerInteraction::Ignore))
        return hit.point.y;
    return 0.15f;
}

// A painted pad with its H, solid to stand and land on.
float Helipad(float x, float z) {
    const float ground = GroundAt(x, z);
    static const auto mesh = [] {
        ShapeBuilder b;
        b.Cylinder({0, 0.05f, 0}, 7.5f, 0.1f, kPadPaint, {}, 32);
        b.Cylinder({0, 0.105f, 0}, 6.6f, 0.01f, kPadMark, {}, 32);
        b.Cylinder({0, 0.11f, 0}, 6.2f, 0.01f, kPadPaint, {}, 32);
        b.Box({-1.6f, 0.115f, 0}, {0.6f, 0.01f, 5.0f}, Color::white());
        b.Box({1.6f, 0.115f, 0}, {0.6f, 0.01f, 5.0f}, Color::white());
        b.Box({0, 0.115f, 0}, {3.2f, 0.01f, 0.6f}, Color::white());
        return b.Build();
    }();
    GameObject* pad = GameObject::Create("Helipad");
    pad->layer = GameLayers::Concrete;
    pad->transform()->SetPosition({x, ground, z});
    ModelKit::Draw(*pad, mesh);
    auto* box = pad->AddComponent<BoxCollider>();
    // A slab no higher than a kerb: walked onto without a step.
    box->center = {0, 0.05f, 0};
    box->size = {13, 0.1f, 13};
    return ground + 0.1f;
}

// Keeps the chase camera's target at the helicopter with its heading only, so the view does
// not roll and pitch with every gust.
class HeliCameraMount : public Behaviour {
public:
    Ref<Transform> heli;
    void FixedUpdate() override { Follow(); }
    void LateUpdate() override { Follow(); }
    void Follow() {
        if (Transform* h = heli.get())
            transform()->SetPositionAndRotation(h->position() + Vector3{0, 2, 0},
                                                Quaternion::Euler(0, h->eulerAngles().y, 0));
    }
};

// Hands the view to the chase camera while the player sits in the helicopter, and back.
class HeliCameraSwitch : public Behaviour {
public:
    Ref<VehicleDriver> driver;
    Ref<HeliVehicle> heli;
    Ref<CameraSmoothFollow> chase;
    Ref<HeliCameraMount> mount;
    Ref<PlayerCamera> walkCamera;

    void Update() override {
        VehicleDriver* d = driver.get();
        const bool seated = d && heli && d->currentVehicle() == heli.get();
        if (seated == seated_)
            return;
        seated_ = seated;
        CameraSmoothFollow* c = chase.get();
        PlayerCamera* walk = walkCamera.get();
        if (seated) {
            if (walk) {
                walkTarget_ = walk->target;
                walk->SetTarget(nullptr);
            }
            if (c) {
                if (HeliCameraMount* m = mount.get())
                    m->Follow();
                c->SetEnabled(true);
                c->FollowStep(1);  // straight to its place behind
            }
        } else {
            if (c)
                c->SetEnabled(false);
            if (walk) {
                walk->SetTarget(walkTarget_.get());
                if (HeliVehicle* h = heli.get())
                    walk->yaw = h->transform()->eulerAngles().y;
                walk->Snap();
            }
        }
    }

private:
    Ref<Transform> walkTarget_;
    bool seated_ = false;
};

HeliVehicle* Rig(GameObject& heli) {
    auto* parts = heli.GetComponent<VehicleParts>();
    if (auto* rb = heli.GetComponent<Rigidbody>()) {
        // Air and rotor wash: enough drag to settle a hover, little on turning.
        rb->drag = 0.8f;
        rb->angularDrag = 0.5f;
    }
    auto* flight = heli.AddComponent<HeliController>();
    flight->copterBody = parts ? parts->copterBody : nullptr;
    flight->MaxHeight = 140;
    flight->MaxSpeed = 28;
    flight->moveSpeed = 900;
    flight->MaxAngle = 30;
    flight->MaxEngineForce = 24000;
    flight->Acceleration = 200;
    flight->RotationSpeed = 1.6f;
    flight->TiltSpeed = 1;
    flight->bodyTiltSpeed = 30;
    flight->bodyTiltBackSpeed = 2;
    flight->rayDistanceDown = 1.2f;
    flight->StabilizationForce = 2;

    auto* seat = heli.AddComponent<HeliVehicle>();
    if (parts) {
        seat->seat = parts->seat;
        seat->door = parts->doorLeft;
    }
    seat->doorRange = 2.5f;
    seat->exitPoints = {{-2.6f, 0, 0.8f}, {2.6f, 0, 0.8f}, {0, 0, 5}, {-2.6f, 0, -2.5f}, {2.6f, 0, -2.5f}};
    // Walk up to either side to get the prompt; it stays clear of the pad so it tests no ground.
    GameObject* entry = ModelKit::Child(heli, "EntryTrigger", {0, 1.4f, 0.3f});
    entry->layer = GameLayers::IgnoreRaycast;
    auto* box = entry->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {6.5f, 2.2f, 7.0f};

    Transform* root = heli.transform();
    if (Transform* t = root->Find("BladeTrigger")) {
        auto* main = t->gameObject()->AddComponent<HeliPropeller>();
        main->RotorType = HeliPropeller::Type::MainRotor;
        if (parts && parts->mainRotor)
            main->HeliBlades = parts->mainRotor->gameObject();
        // The blades at a blur: four turns a second at the propeller's fixed factor.
        main->bladeRoationSpeed = 2880;
        t->gameObject()->AddComponent<Heli>();
    }
    if (parts && parts->tailRotor)
        if (Transform* hub = parts->tailRotor->parent()) {
            auto* tail = hub->gameObject()->AddComponent<HeliPropeller>();
            tail->RotorType = HeliPropeller::Type::TailRotor;
            tail->HeliBlades = parts->tailRotor->gameObject();
            tail->bladeRoationSpeed = 4320;
        }
    if (Transform* t = root->Find("LandTrigger"))
        t->gameObject()->AddComponent<HeliLand>();
    if (Transform* t = root->Find("EngineSound")) {
        t->gameObject()->AddComponent<HeliSounds>();
        if (auto* audio = t->gameObject()->GetComponent<AudioSource>()) {
            audio->volume = 0;
            audio->Play();
        }
    }
    if (Transform* t = root->Find("Weapons")) {
        auto* w = t->gameObject()->AddComponent<HeliWeapons>();
        if (parts)
            w->WeaponsPivot = parts->weaponPivots;
        w->Rockets = 16;
        w->Bullets = 500;
        w->RocketReloadTime = 0.7f;
        w->BulletReloadTime = 0.09f;
        w->rocketModel = &RocketTemplate();
        w->tracerModel = &TracerTemplate();
        w->rocketImpact = &ImpactTemplate();
    }
    // The gun and the pods look a little down and in, to meet at the ground ahead of a low hover.
    if (parts)
        for (size_t i = 0; i < parts->weaponPivots.size(); ++i)
            if (GameObject* p = parts->weaponPivots[i].get())
                p->transform()->SetLocalEulerAngles({i == 0 ? 6.0f : 9.0f,
                                                     i == 1   ? -2.5f
                                                     : i == 2 ? 2.5f
                                                              : 0.0f,
                                                     0});

    // The driving camera's fixed views: from the cockpit and from high behind.
    ModelKit::Child(heli, "CameraViewCockpit", {0, 2.0f, 2.0f}, {6, 0, 0});
    ModelKit::Child(heli, "CameraViewHigh", {0, 14, -22}, {25, 0, 0});
    return seat;
}

}  // namespace

void GamePlay3Heli::Build(GameManager& gm, const City&, GameObject* player) {
    const float padTop = Helipad(kPadX, kPadZ);
    // Facing west along the quay, toward the river.
    GameObject* heli =
        Instantiate(ModelLibrary::Helicopter(), {kPadX, padTop + 0.02f, kPadZ}, Quaternion::Euler(0, 270, 0));
    heli->name = "Helicopter";
    HeliVehicle* seat = Rig(*heli);

    // Something to aim at across the river.
    const float ground = GroundAt(kTargetX, kTargetZ);
    Instantiate(ModelLibrary::Saloon(), {kTargetX, ground + 0.05f, kTargetZ}, Quaternion::Euler(0, 0, 0))
        ->name = "QuayParkedCar";

    VehicleDriver* driver = player ? player->GetComponent<VehicleDriver>() : nullptr;
    if (GameObject* rig = gm.CamersScript.get()) {
        GameObject* mountGo = GameObject::Create("HeliCameraMount");
        auto* mount = mountGo->AddComponent<HeliCameraMount>();
        mount->heli = heli->transform();
        auto* chase = rig->AddComponent<CameraSmoothFollow>();
        chase->target = mountGo->transform();
        chase->distance = 15;
        chase->height = 5;
        chase->damping = 4;
        chase->rotationDamping = 5;
        chase->SetEnabled(false);
        auto* sw = rig->AddComponent<HeliCameraSwitch>();
        sw->driver = driver;
        sw->heli = seat;
        sw->chase = chase;
        sw->mount = mount;
        sw->walkCamera = rig->GetComponent<PlayerCamera>();
    }
    GameObject* bridge = GameObject::Find("GameControl");
    GameControl* control = bridge ? bridge->GetComponent<GameControl>() : nullptr;
    if (control && driver && gm.mainCanvas && gm.gameUiController)
        HeliHud::Build(*control, *gm.gameUiController, *driver, *seat, gm.mainCanvas->transform());
}

}  // namespace nh
