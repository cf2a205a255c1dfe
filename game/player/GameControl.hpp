#pragma once
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "packages/driving/ControlMode.hpp"
#include "packages/driving/DrivingInput.hpp"

namespace nh {

class VehicleCamera;
class VehicleController;
class VehicleDriver;

// The bridge between the on-screen controls and the driving package: the input bus (the
// package's own bus under the game's names), the keyboard fallback that writes it, and
// getting in and out of vehicles: the driving request, the vehicle made the active player
// two seconds later with its guns armed and a trigger detector on it, and all of it
// undone on getting out. It also cycles the driving camera's views.
class GameControl : public Behaviour {
public:
    // The instance created last.
    static inline GameControl* manager = nullptr;
    // The bus: the same values the driving package reads.
    static inline float& accelFwd = DrivingInput::accelFwd;
    static inline float& accelBack = DrivingInput::accelBack;
    static inline float& steerAmount = DrivingInput::steerAmount;
    static inline bool& shift = DrivingInput::shift;
    static inline bool& brake = DrivingInput::brake;
    static inline bool& driving = DrivingInput::driving;
    static inline bool& jump = DrivingInput::jump;

    // Which input the driving package and the character controller use.
    ControlMode controlMode = ControlMode::simple;
    // The get-in prompts the driver shows near a vehicle; the first is the get-in button.
    Ref<GameObject> getInVehicle, getInVehicle1;
    // Fire button of the vehicles that carry guns.
    Ref<GameObject> BikeShootingBtn;
    // The driving camera; taken from the traffic manager's camera on the first frame when unset.
    Ref<VehicleCamera> vehicleCamera;
    // Seconds before the next change of the driving request is accepted.
    float drivingTimer = 0;
    // The character's driver; the active player's on the first frame when unset.
    Ref<VehicleDriver> driver;

    void VehicleAccelForward(float amount) { accelFwd = amount; }
    void VehicleAccelBack(float amount) { accelBack = amount; }
    void VehicleSteer(float amount) { steerAmount = amount; }
    void VehicleHandBrake(bool HBrakeing) { brake = HBrakeing; }
    void VehicleShift(bool Shifting) { shift = Shifting; }
    void Jumping() { jump = true; }
    void Kick() {}
    void Punch() {}
    void GetInVehicle();
    void GetOutVehicle();
    void CameraSwitch();
    // The vehicle the player drives now (the active player once the lookup made it so), or null.
    VehicleController* drivenVehicle() const;

    ~GameControl() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void VehicleLookup();
    void LeftVehicle(VehicleController* vehicle);
    void ArmGuns(GameObject* vehicle, bool on);
    void KeyboardFallback();

    Ref<VehicleDriver> subscribed_;
    int leftId_ = 0;
    bool fireHeld_ = false;
};

}  // namespace nh
