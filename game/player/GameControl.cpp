/*
 * Joins player input to the driving package and keeps the game manager's active player in step
 * with who is being controlled. A get-in press raises the shared driving request, and a lookup two
 * seconds later makes the seated vehicle the active player, arms its guns and aims the camera.
 * Getting out lowers the request; the driver's left-vehicle event then hands control back to the
 * character. The static bus values outlive a scene, which is why Awake resets the request.
 */
#include "game/player/GameControl.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/FireChecker.hpp"
#include "game/player/Gun.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/TagDetector.hpp"
#include "game/vehicles/VehicleCamera.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {

GameObject* ActivePlayer() {
    GameManager* gm = GameManager::instance;
    return gm ? gm->activePlayer.get() : nullptr;
}

// After death nobody gets in or out: the driver stays where the missions left him.
bool PlayerDead() { return GameManager::instance && GameManager::instance->dead; }

void SetShown(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

GameControl::~GameControl() {
    // Cleared only while it still points here, so the end of an older instance does not wipe a
    // newer one.
    if (manager == this) manager = nullptr;
}

void GameControl::Awake() {
    manager = this;
    driving = false;
}

void GameControl::OnDestroy() {
    if (manager == this) manager = nullptr;
    // The listener captures this object, so it must go before the object does. It is removed from
    // the driver it was added to, even if the public driver field has changed since.
    if (VehicleDriver* d = subscribed_.get()) d->onLeftVehicle.RemoveListener(leftId_);
}

// Fills unset references. The driver is taken from the assigned field, then the active player,
// then the first child of mainPlayers.
void GameControl::Start() {
    DrivingInput::controlMode = controlMode;
    if (!vehicleCamera)
        if (TrafficManager* tm = TrafficManager::instance)
            if (Camera* cam = tm->drivingCamera.get()) vehicleCamera = cam->gameObject()->GetComponent<VehicleCamera>();
    if (!driver)
        if (GameObject* p = ActivePlayer()) driver = p->GetComponent<VehicleDriver>();
    if (!driver && GameManager::instance && GameManager::instance->mainPlayers &&
        GameManager::instance->mainPlayers->childCount() > 0)
        driver = GameManager::instance->mainPlayers->GetChild(0)->gameObject()->GetComponent<VehicleDriver>();
    if (VehicleDriver* d = driver.get()) {
        subscribed_ = d;
        leftId_ = d->onLeftVehicle.AddListener([this](VehicleController* v) { LeftVehicle(v); });
        // Prompts already set on the driver win over the ones given here.
        if (!d->getInVehicle) d->getInVehicle = getInVehicle;
        if (!d->getInVehicle1) d->getInVehicle1 = getInVehicle1;
    } else {
        Log::Warning("GameControl: no VehicleDriver on the player; vehicles cannot be entered");
    }
}

void GameControl::Update() {
    DrivingInput::controlMode = controlMode;
    // MoveTowards lands exactly on 0, which the == 0 tests in GetInVehicle and GetOutVehicle rely
    // on.
    drivingTimer = Mathf::MoveTowards(drivingTimer, 0, Time::deltaTime);
    KeyboardFallback();
    // One button does both jobs; the driving request, not the actual seat, decides which.
    if (controlMode == ControlMode::touch && VirtualInput::GetButtonDown("GetInOut")) {
        if (driving)
            GetOutVehicle();
        else
            GetInVehicle();
    }
    // The vehicle fire control holds the guns' fire flag while a gun vehicle is driven; only
    // its own presses and releases are written, so an on-screen button may hold it too.
    const bool armed = BikeShootingBtn ? BikeShootingBtn->activeSelf() : drivenVehicle() != nullptr;
    // With no BikeShootingBtn assigned, driving a vehicle is enough to count as armed.
    if (armed && VirtualInput::GetButtonDown("VehicleFire")) {
        Gun::isFire = true;
        fireHeld_ = true;
    } else if (fireHeld_ && (!armed || VirtualInput::GetButtonUp("VehicleFire"))) {
        // Also reached when the vehicle stops being armed in mid-press, so the flag does not stay
        // up after getting out.
        Gun::isFire = false;
        fireHeld_ = false;
    }
}

void GameControl::KeyboardFallback() {
    // The keys bound to the driving actions (W, S, D, A unless remapped), in this order.
    if (int e = VirtualInput::KeyEdge("Throttle")) accelFwd = e > 0 ? 1.0f : 0.0f;
    // The bus is written only when a key goes down or up, so between edges a value set by the
    // on-screen controls stands.
    if (int e = VirtualInput::KeyEdge("Reverse")) accelBack = e > 0 ? -1.0f : 0.0f;
    if (int e = VirtualInput::KeyEdge("SteerRight")) steerAmount = e > 0 ? 1.0f : 0.0f;
    if (int e = VirtualInput::KeyEdge("SteerLeft")) steerAmount = e > 0 ? -1.0f : 0.0f;
}

VehicleController* GameControl::drivenVehicle() const {
    GameObject* p = ActivePlayer();
    return p ? p->GetComponent<VehicleController>() : nullptr;
}

// A press within three seconds of the last accepted change leaves the request as it is, but still
// schedules the lookup. ShowShootingMode is a toggle, so it is called only when shooting mode is
// on.
void GameControl::GetInVehicle() {
    if (PlayerDead()) return;
    if (drivingTimer == 0) {
        driving = true;
        drivingTimer = 3;
    }
    Invoke(&GameControl::VehicleLookup, 2.0f);
    if (GameObject* p = ActivePlayer())
        if (auto* pc = p->GetComponent<PlayerController>(); pc && pc->shootModeStatus) pc->ShowShootingMode();
}

// Runs two seconds after the request. If the character has not been seated by then, nothing
// changes. A non-null v means gm and p were found too, so they need no further test.
void GameControl::VehicleLookup() {
    GameManager* gm = GameManager::instance;
    GameObject* p = gm ? gm->activePlayer.get() : nullptr;
    VehicleDriver* d = p ? p->GetComponent<VehicleDriver>() : nullptr;
    VehicleController* v = d ? d->currentVehicle() : nullptr;
    if (!v) return;  // not seated
    GameObject* vehicle = v->gameObject();
    vehicle->AddComponent<TagDetector>();
    gm->activePlayer = vehicle;
    if (Rigidbody* rb = v->body()) rb->interpolation = RigidbodyInterpolation::None;
    const bool guns = vehicle->GetComponent<FireChecker>() != nullptr;
    // The second child of a gun vehicle is hidden while it is driven; GetOutVehicle shows it
    // again. Child order in the vehicle therefore matters.
    if (guns && vehicle->transform()->childCount() > 1) vehicle->transform()->GetChild(1)->gameObject()->SetActive(false);
    SetShown(BikeShootingBtn, guns);
    ArmGuns(vehicle, guns);
    if (VehicleCamera* cam = vehicleCamera.get()) {
        cam->target = vehicle->transform();
        cam->cameraSwitchView.clear();
        // rfind at position 0 is a starts-with test. The two views created below carry the same
        // prefix, so a later ride finds them and does not create more.
        for (Transform* t : vehicle->GetComponentsInChildren<Transform>(true))
            if (t->gameObject()->name.rfind("CameraView", 0) == 0) cam->cameraSwitchView.push_back(t);
        if (cam->cameraSwitchView.empty()) {
            // A vehicle without views of its own gets two: over the bonnet and high behind.
            GameObject* hood = GameObject::Create("CameraViewHood", vehicle->transform());
            hood->transform()->SetLocalPosition({0, 1.7f, 0.4f});
            GameObject* high = GameObject::Create("CameraViewHigh", vehicle->transform());
            high->transform()->SetLocalPosition({0, 6, -11});
            high->transform()->SetLocalEulerAngles({20, 0, 0});
            cam->cameraSwitchView = {hood->transform(), high->transform()};
        }
        cam->Switch = 0;
    }
}

// Switches the vehicle's guns on or off. Disarming also drops the shared fire flag, or a held
// press would carry over to the next armed gun.
void GameControl::ArmGuns(GameObject* vehicle, bool on) {
    for (Gun* g : vehicle->GetComponentsInChildren<Gun>(true)) g->SetEnabled(on);
    if (!on) Gun::isFire = false;
}

// Puts the guns away and lowers the driving request. The active player stays the vehicle until
// LeftVehicle is called.
void GameControl::GetOutVehicle() {
    if (PlayerDead()) return;
    if (GameObject* v = ActivePlayer(); v && v->GetComponent<FireChecker>()) {
        if (v->transform()->childCount() > 1) v->transform()->GetChild(1)->gameObject()->SetActive(true);
        SetShown(BikeShootingBtn, false);
        ArmGuns(v, false);
    }
    if (drivingTimer == 0) {
        driving = false;
        drivingTimer = 3;
    }
}

void GameControl::LeftVehicle(VehicleController* vehicle) {
    // The driving package put the character down: the detector goes, the character is in control.
    if (vehicle)
        for (TagDetector* t : vehicle->gameObject()->GetComponents<TagDetector>()) Destroy(t);
    // The active player is the vehicle at this point, so the character is reached through its
    // driver.
    if (GameManager* gm = GameManager::instance)
        if (VehicleDriver* d = driver.get()) gm->activePlayer = d->gameObject();
    if (VehicleCamera* cam = vehicleCamera.get()) {
        cam->target.reset();
        cam->Switch = 0;
    }
    SetShown(BikeShootingBtn, false);
}

void GameControl::CameraSwitch() {
    VehicleCamera* cam = vehicleCamera.get();
    if (!cam) {
        Log::WarningOnce("GameControl-no-camera", "GameControl: no VehicleCamera to switch the view of");
        return;
    }
    cam->Advance();
}

}  // namespace nh
