#pragma once
#include "engine/core/Object.hpp"
#include "packages/driving/VehicleController.hpp"

namespace nh {

class WheelCollider;

// A motorbike on two ray-cast wheels: rear-wheel drive, front steering that narrows with
// speed, brakes from the opposite pedal and the hand-brake. The body is held upright by a
// righting torque (a rider's balance); the model under `leanPivot` leans into the turns.
class BikeController : public VehicleController {
public:
    Ref<WheelCollider> frontWheel, rearWheel;
    // The wheels' models, placed at the wheels' poses every frame (may be null).
    Ref<Transform> frontVisual, rearVisual;
    // Parent of the model and the seat; rolled into turns.
    Ref<Transform> leanPivot;

    float mass = 230;                 // kilograms
    Vector3 centerOfMass{0, 0.35f, 0};
    float maxMotorTorque = 380;       // newton metres at the rear wheel
    float topSpeed = 150;             // km/h
    float reverseTopSpeed = 10;       // km/h
    float brakeTorque = 1400;         // newton metres per wheel
    float handBrakeTorque = 1800;     // newton metres on the rear wheel
    float maxSteerAngle = 28;         // degrees at walking pace
    float highSpeedSteerAngle = 5;    // degrees at `steerFadeSpeed` and above
    float steerFadeSpeed = 100;       // km/h
    float maxLean = 28;               // degrees
    float leanSpeed = 80;             // degrees per second
    // Speed (km/h) from which the bike leans fully; below it the lean fades.
    float fullLeanSpeed = 30;
    float uprightStiffness = 90;      // per second squared
    float uprightDamping = 16;        // per second
    float airDrag = 0.25f;            // newtons per (m/s)^2
    float downforce = 0.8f;           // newtons per (m/s)^2

    // Degrees the model leans now; positive to the right.
    float lean() const { return lean_; }

    void Start() override;
    void Update() override;

protected:
    void Drive(const Controls& c, bool parked, float dt) override;

private:
    void KeepUpright();
    float lean_ = 0;
};

}  // namespace nh
