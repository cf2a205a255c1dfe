#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/render/Material.hpp"
#include "packages/driving/VehicleController.hpp"

namespace nh {

class AudioSource;
class GameObject;
class Rigidbody;
class Transform;
class WheelCollider;

// The tank: torque on every wheel, turned by direct rotation, its track texture scrolled with
// the drive, missiles fired from a fixed spawn point with a shake of the camera. It is driven
// by the buttons "SteerRight", "SteerLeft", "Throttle", "Reverse" (held) and "FireMissile"
// (pressed) while a player sits in it; boarded and left like any vehicle of the driving
// package, and held on its brakes while nobody drives.
class TankController : public VehicleController {
public:
    std::vector<Ref<WheelCollider>> tankWheels;
    // The camera carrying the shake.
    Ref<Transform> mainCam;
    Ref<Transform> missleSpawnPoint;
    // Seconds; consecutive shots come just over twice this apart.
    float missileRate = 2;
    // Degrees per physics step while a steer button is held.
    float rotationSpeed = 1;
    // Newton metres on each wheel forward; reverse uses a third less.
    float moveSpeed = 500;
    const Template* missile = nullptr;
    float missileSpeedAdjustment = 1;
    std::shared_ptr<Material> tankTrack;
    // Newton metres on each wheel while parked.
    float parkedBrakeTorque = 4000;

    // The missile fired last (null before the first shot or once it is gone).
    GameObject* lastMissile() const { return spawnedMissile.get(); }

    void OnEnable() override;
    void Update() override;

protected:
    void Drive(const Controls& c, bool parked, float dt) override;

private:
    void Fire();
    void DriveStep();
    void SetTorque(float motor, float brake);
    Vector2 TrackOffset() const;
    void SetTrackOffset(float x);

    Rigidbody* rb = nullptr;
    bool throttle = false, reverse = false, steerRight = false, steerLeft = false;
    Ref<GameObject> spawnedMissile;
    float nextFireTime = 0;
    AudioSource* myAudio = nullptr;
    float temp = 0;
    int multiplier = 0;
};

}  // namespace nh
