/*
 * Places one tank in the city and fits it with wheels, seat, gun, shells, camera views, entry
 * trigger and sound. A crew behaviour on the tank then checks in each late update whether the
 * player sits in it and where the camera points, and switches the on-screen panel, the chase view
 * and the engine to match. The camera rig, the player's driver and the HUD must exist before the
 * build, since they are looked up once; where one is missing, the part that depends on it is left
 * out and the tank is still returned.
 */
#include "content/scenes/GamePlay3Tank.hpp"

#include "content/city/City.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/missions/TankHud.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/VehicleParts.hpp"
#include "content/models/WeaponModels.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameLayers.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/GameControl.hpp"
#include "game/vehicles/TankCameraSmoothFollow.hpp"
#include "game/vehicles/TankController.hpp"
#include "game/combat/LayerDamage.hpp"
#include "game/vehicles/TankSound.hpp"
#include "game/vehicles/VehicleCamera.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {

// The tank's shell: a missile whose strike is as heavy as the player's rocket on whatever
// carries a damage entry point (the missile itself only flies and bursts).
class TankShellHit : public Behaviour {
public:
    float damage = 500;

    void OnCollisionEnter(const Collision& collision) override {
        // One shell can report several collisions, and the flag lets only the first struck object
        // take damage. It is set before the damage is applied, so a collision raised by that
        // damage cannot count again. A contact without an object leaves the shell unspent.
        if (spent_ || !collision.gameObject) return;
        spent_ = true;
        ApplyLayerDamage(collision.gameObject, {.vehicles = damage,
                                                .policeCars = damage,
                                                .enemies = damage,
                                                .runners = damage,
                                                .civilians = damage});
    }

private:
    bool spent_ = false;
};

// The static is built on the first call and lives until the program ends, which is why the tank
// controller can keep its address.
const Template& TankShell() {
    static const Template t("TankShell", [](GameObject& root) {
        WeaponModels::BuildMissile(root);
        root.AddComponent<TankShellHit>();
    });
    return t;
}

// Puts the tank's controls on screen while the player sits in it, in place of the car's,
// hands the chase view to the tank's own follow camera and runs the engine.
class TankCrew : public Behaviour {
public:
    Ref<TankController> tank;
    Ref<VehicleDriver> driver;
    Ref<GameObject> panel;
    Ref<GameUiController> panels;
    Ref<VehicleCamera> camera;
    Ref<TankCameraSmoothFollow> follow;

    // The switches compare the present state with the wanted one before acting, so SetActive, Play
    // and Stop are called on a change and not every frame.
    void LateUpdate() override {
        TankController* t = tank.get();
        if (!t) return;
        // Without a driver this is false, so the panel stays hidden and the engine silent.
        const bool seated = driver && driver->currentVehicle() == t;
        if (GameObject* p = panel.get(); p && p->activeSelf() != seated) p->SetActive(seated);
        // This only ever hides the car panel. The test is repeated each frame, so a panel that
        // other code shows while the player is in the tank is hidden again; showing it afterwards
        // is left to that code.
        if (seated && panels)
            if (GameObject* cars = panels->drivingPanel.get(); cars && cars->activeSelf()) cars->SetActive(false);
        if (VehicleCamera* cam = camera.get()) {
            // The view goes by the camera's target and not by the seat, as the two may change at
            // different moments. On the tank, the follow camera is handed over once. When the
            // target moves on, it is taken back and disabled, but only if it is still the tank's
            // own; another vehicle's chase camera is left alone.
            if (cam->target.get() == t->transform()) {
                if (TankCameraSmoothFollow* f = follow.get(); f && cam->ownChase.get() != f) {
                    f->target = t->transform();
                    cam->ownChase = f;
                }
            } else if (cam->ownChase && cam->ownChase.get() == follow.get()) {
                cam->ownChase.reset();
                if (TankCameraSmoothFollow* f = follow.get()) f->SetEnabled(false);
            }
        }
        // Also restarts a clip that ran out while the player is still seated, because isPlaying is
        // then false and seated true.
        if (AudioSource* engine = t->GetComponent<AudioSource>(); engine && engine->isPlaying() != seated) {
            if (seated) engine->Play();
            else engine->Stop();
        }
    }
};

}  // namespace

TankController* GamePlay3Tank::Build(GameManager& gm, const City& city, GameObject* player) {
    const CityPlace* spot = city.placeRegistry ? city.placeRegistry->Find("TankSpot") : nullptr;
    const Vector3 at = spot ? spot->position + Vector3{0, 0.1f, 0} : Vector3{-395, 0.5f, 230};
    GameObject* go = Instantiate(ModelLibrary::Tank(), at, Quaternion::Euler(0, spot ? spot->yaw : 180.0f, 0));
    go->name = "Tank";
    auto* parts = go->GetComponent<VehicleParts>();

    auto* tank = go->AddComponent<TankController>();
    GameObject* rig = gm.CamersScript.get();
    if (parts) {
        for (const Ref<WheelCollider>& w : parts->wheels) tank->tankWheels.push_back(w);
        tank->seat = parts->seat;
        tank->door = parts->doorLeft;
        tank->missleSpawnPoint = parts->missileSpawnPoint;
        tank->tankTrack = parts->trackMaterial;
        // The gun dipped a little: its shells meet a car on the road ahead instead of passing over.
        if (Transform* barrel = parts->barrel.get()) barrel->SetLocalEulerAngles({2.5f, 0, 0});
        // Parented to the turret, the gunner's view turns with the gun, while the high view below
        // hangs on the hull and turns only with the tank.
        if (Transform* turret = parts->turret.get()) {
            GameObject* gunner = GameObject::Create("CameraViewGunner", turret);
            gunner->transform()->SetLocalPosition({0, 1.6f, 0.4f});
            gunner->transform()->SetLocalEulerAngles({6, 0, 0});
        }
    }
    GameObject* high = GameObject::Create("CameraViewHigh", go->transform());
    // From 10 up and 17 back, a pitch of 24 degrees drops the line of sight by about 7.6 over
    // those 17 units, so it passes some 2.4 above the tank's origin.
    high->transform()->SetLocalPosition({0, 10, -17});
    high->transform()->SetLocalEulerAngles({24, 0, 0});
    tank->doorRange = 2.2f;
    // Offsets in the tank's own space: left, right, rear and front. The left one comes first, on
    // the side of the door set above.
    tank->exitPoints = {{-2.7f, 0, 0}, {2.7f, 0, 0}, {0, 0, -4.6f}, {0, 0, 4.8f}};
    tank->missile = &TankShell();
    tank->mainCam = rig ? rig->transform() : nullptr;

    // The prompt's trigger round the hull, on the layer rays skip, so shots still reach the hull.
    GameObject* entry = GameObject::Create("EntryTrigger", go->transform());
    entry->layer = GameLayers::IgnoreRaycast;
    entry->transform()->SetLocalPosition({0, 1.3f, 0});
    auto* box = entry->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Centred 1.3 up, the box spans heights 0.1 to 2.5 and reaches 2.8 to each side and 3.8 to
    // front and rear.
    box->size = {5.6f, 2.4f, 7.6f};

    auto* sound = go->AddComponent<TankSound>();
    sound->rb = go->GetComponent<Rigidbody>();
    sound->minPitch = 0.7f;
    sound->maxPitch = 1.5f;
    sound->minVelocity = 0;
    sound->maxVelocity = 12;

    auto* crew = go->AddComponent<TankCrew>();
    crew->tank = tank;
    crew->driver = player ? player->GetComponent<VehicleDriver>() : nullptr;
    crew->panels = gm.gameUiController;
    if (rig) {
        auto* follow = rig->AddComponent<TankCameraSmoothFollow>();
        follow->distance = 12;
        follow->height = 5.5f;
        follow->damping = 4;
        // Starts disabled so that it does not move the rig while the player walks or drives
        // something else; TankCrew passes it to the VehicleCamera when the tank becomes the
        // target.
        follow->SetEnabled(false);
        crew->follow = follow;
        crew->camera = rig->GetComponent<VehicleCamera>();
    }
    // Looked up by name: during the scene's build the bridge has not woken to publish itself.
    GameObject* bridge = GameObject::Find("GameControl");
    // Both the control bridge and the canvas are needed. If either is missing, crew->panel stays
    // empty and TankCrew skips that switch, while view and engine still work.
    if (GameControl* control = bridge ? bridge->GetComponent<GameControl>() : nullptr; control && gm.mainCanvas)
        crew->panel = TankHud::Build(*control, gm.mainCanvas->transform());
    else
        Log::Warning("GamePlay3Tank: no GameControl or HUD canvas; the tank has no on-screen controls");
    return tank;
}

}  // namespace nh
