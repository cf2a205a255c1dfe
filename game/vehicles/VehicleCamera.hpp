#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class PlayerCamera;

// The driving camera. In chase mode (`Switch` 0) it follows its target from behind and above
// with smoothly damped angles, pulled in where scenery blocks the line of sight; at n >= 1 it
// sits at the n-th fixed view on the vehicle. The camera-switch action (C, the pad's Back, the
// on-screen CAMERA button) cycles 0, 1, ..., count, 0. While it has a target it owns the
// camera: the on-foot camera stands aside until the player is out again.
class VehicleCamera : public Behaviour {
public:
    // The vehicle followed; set when the player takes one.
    Ref<Transform> target;
    // Seconds to settle the chase angles.
    float smooth = 0.3f;
    // Metres behind the aim point.
    float distance = 5;
    // Metres of the aim point above the target.
    float height = 1;
    // Degrees of pitch above the target's own.
    float Angle = 20;
    // Layers that block the chase view (none by default).
    int lineOfSightMask = 0;
    // Fixed views (position and rotation) on the vehicle.
    std::vector<Ref<Transform>> cameraSwitchView;
    int Switch = 0;
    // The on-foot camera, stood aside while a vehicle is followed (may be null).
    Ref<PlayerCamera> chaseCamera;
    // A follow camera of the target's own (the tank's) that takes the chase view in place of
    // this one's; null for cars and bikes.
    Ref<Behaviour> ownChase;

    // The next view: 1, 2, ..., count, then 0 again.
    void Advance();

    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

private:
    float AdjustLineOfSight(Vector3 target, Vector3 direction);
    void Chase(float dt);
    // Hands the camera to the on-foot camera or takes it, as the target says.
    void Handover();

    float yVelocity = 0;
    float xVelocity = 0;
    bool owning_ = false;
};

}  // namespace nh
