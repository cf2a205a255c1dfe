/*
 * Turns whichever source is in charge into one set of controls per physics step. FixedUpdate
 * measures the speed, takes the controls from the player, else from the last Move, else leaves
 * them neutral and marks the vehicle parked. It then eases the steering towards its target and
 * hands over to the subclass's Drive, which finds the eased value in steer().
 */
#include "packages/driving/VehicleController.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "packages/driving/BodyControl.hpp"

namespace nh {

namespace {
// NaN and infinity both become 0, so a broken throttle value means no throttle rather than full
// throttle.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

bool VehicleController::WheelsSimulated() const {
    Rigidbody* rb = body_.get();
    return !rb || !rb->isKinematic;
}

void VehicleController::PlaceWheel(const WheelCollider* wheel, Transform* visual) {
    if (!wheel || !visual) return;
    Vector3 p;
    Quaternion q;
    wheel->GetWorldPose(p, q);
    visual->SetPositionAndRotation(p, q);
}

void VehicleController::Awake() {
    body_ = GetComponent<Rigidbody>();
}

void VehicleController::SetPlayerControlled(bool on) {
    playerControlled_ = on;
    hasScripted_ = false;
}

void VehicleController::Move(float throttle, float steerTarget, bool handBrake) {
    scripted_.throttle = Mathf::Clamp(Finite(throttle), -1.0f, 1.0f);
    scripted_.steer = Mathf::Clamp(Finite(steerTarget), -1.0f, 1.0f);
    scripted_.handBrake = handBrake;
    scripted_.shift = false;
    hasScripted_ = true;
}

VehicleController::Controls VehicleController::ReadPlayerControls() const {
    const BodyControl& in = PlayerControl::Step();
    Controls c;
    c.throttle = Mathf::Clamp(Finite(in.throttle), -1.0f, 1.0f);
    c.steer = Mathf::Clamp(Finite(in.steer), -1.0f, 1.0f);
    c.handBrake = in.handBrake;
    c.shift = in.shift;
    return c;
}

void VehicleController::FixedUpdate() {
    Rigidbody* rb = body_.get();
    if (!rb) {
        body_ = GetComponent<Rigidbody>();
        rb = body_.get();
        if (!rb) return;
    }
    const float dt = Time::fixedDeltaTime;
    Vector3 v = rb->velocity();
    // Metres per second to km/h: 10 m/s reads as 36.
    currentSpeed_ = v.magnitude() * 3.6f;
    forwardSpeed_ = Vector3::Dot(v, transform()->forward()) * 3.6f;

    bool parked = false;
    if (playerControlled_) {
        controls_ = ReadPlayerControls();
    } else if (hasScripted_) {
        controls_ = scripted_;
    } else {
        controls_ = Controls{};
        parked = true;
    }
    // A Move lasts one step, so a script has to call it again for each. One made while the player
    // drives is dropped here as well.
    hasScripted_ = false;
    // At the default 2.5 and a step of 0.02 s the steering moves at most 0.05, so centre to full
    // lock takes 0.4 s.
    steer_ = Mathf::MoveTowards(steer_, controls_.steer, std::max(0.0f, steerSpeed) * dt);
    Drive(controls_, parked, dt);
}

}  // namespace nh
