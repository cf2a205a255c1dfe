/*
 * Turns the rider's controls into wheel torques, steering and body forces for a motorbike. Each
 * Drive call settles the pedals and the hand-brake into one motor and two brake values, writes
 * them to the wheels that exist, then pushes the body with drag, downforce and a righting torque.
 * Drive also moves the lean angle, but only Update shows it, by rolling the model and not the
 * physics body.
 */
#include "packages/driving/BikeController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace nh {

namespace {
constexpr float kDirectionChangeSpeed = 3.0f;  // km/h
}  // namespace

void BikeController::Start() {
    if (Rigidbody* rb = body()) {
        rb->mass = std::max(1.0f, mass);
        rb->SetCenterOfMass(centerOfMass);
    }
}

void BikeController::Drive(const Controls& c, bool parked, float dt) {
    const float fwd = ForwardSpeed();
    const float speed = CurrentSpeed();
    const float fade = Mathf::Clamp01(speed / std::max(1.0f, steerFadeSpeed));
    // With the default settings, 50 km/h gives a fade of 0.5 and a lock of 16.5 degrees.
    const float lock = Mathf::Lerp(maxSteerAngle, highSpeedSteerAngle, fade);

    float motor = 0, brakeFront = 0, brakeRear = 0;
    if (parked) {
        brakeFront = brakeTorque;
        brakeRear = handBrakeTorque;
    } else if (c.throttle > 0.01f) {
        // Throttle against a backward roll brakes until the roll is down to 3 km/h. Otherwise the
        // torque tapers: 70 percent at half of topSpeed, 40 percent just below it, then none.
        if (fwd < -kDirectionChangeSpeed) brakeFront = brakeRear = brakeTorque * c.throttle;
        else if (fwd < topSpeed) motor = maxMotorTorque * c.throttle * (1.0f - 0.6f * Mathf::Clamp01(fwd / topSpeed));
    } else if (c.throttle < -0.01f) {
        if (fwd > kDirectionChangeSpeed) brakeFront = brakeRear = brakeTorque * -c.throttle;
        else if (-fwd < reverseTopSpeed) motor = maxMotorTorque * 0.4f * c.throttle;
    } else {
        brakeRear = brakeTorque * 0.03f;
    }
    if (c.handBrake && !parked) {
        motor = 0;
        brakeRear = handBrakeTorque;
        brakeFront = std::max(brakeFront, brakeTorque * 0.5f);
    }
    if (WheelCollider* f = frontWheel.get()) {
        f->steerAngle = steer() * lock;
        f->motorTorque = 0;
        f->brakeTorque = brakeFront;
    }
    if (WheelCollider* r = rearWheel.get()) {
        r->steerAngle = 0;
        r->motorTorque = motor;
        r->brakeTorque = brakeRear;
    }

    const float target = steer() * maxLean * Mathf::Clamp01(speed / std::max(1.0f, fullLeanSpeed));
    lean_ = Mathf::MoveTowards(lean_, parked ? 0.0f : target, leanSpeed * dt);

    if (Rigidbody* rb = body()) {
        const Vector3 v = rb->velocity();
        if (v.sqrMagnitude() > 1e-4f) rb->AddForce(-v * (v.magnitude() * airDrag));
        if ((frontWheel && frontWheel->isGrounded()) || (rearWheel && rearWheel->isGrounded()))
            rb->AddForce(-transform()->up() * (downforce * v.sqrMagnitude()));
        KeepUpright();
    }
}

// The cross product's part along forward is the sine of the roll, so asin gives radians; the clamp
// keeps rounding past 1 from yielding NaN. A roll of 0.1 at rest asks for 9 radians per second
// squared, whatever the bike's inertia. The body must exist: Drive calls this inside its null
// check.
void BikeController::KeepUpright() {
    Rigidbody* rb = body();
    const Vector3 fwd = transform()->forward();
    const Vector3 up = transform()->up();
    // Rotation that would bring the body's up back to the world's, taken about the bike's
    // own forward axis only: pitch over bumps stays free.
    const Vector3 axis = Vector3::Cross(up, Vector3::up());
    const float error = std::asin(Mathf::Clamp(Vector3::Dot(axis, fwd), -1.0f, 1.0f));
    const float rate = Vector3::Dot(rb->angularVelocity(), fwd);
    rb->AddTorque(fwd * (uprightStiffness * error - uprightDamping * rate), ForceMode::Acceleration);
}

void BikeController::Update() {
    if (!WheelsSimulated()) return;
    PlaceWheel(frontWheel.get(), frontVisual.get());
    PlaceWheel(rearWheel.get(), rearVisual.get());
    if (Transform* pivot = leanPivot.get()) pivot->SetLocalEulerAngles({0, 0, -lean_});
}

}  // namespace nh
