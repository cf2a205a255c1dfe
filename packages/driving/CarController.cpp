/*
 * Simulates a car's drivetrain and hands the result to its wheel colliders. Each Drive call
 * averages the speed of the driven wheels, picks a gear from it, turns throttle into motor or
 * brake torque, lets the hand-brake override that, and spreads the totals over the wheels. Drag,
 * downforce and anti-roll forces on the body follow. The gear, the reverse flag and the engine
 * speed persist between calls, so shifts build on the previous step.
 */
#include "packages/driving/CarController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace nh {

namespace {
// Below this many km/h the opposite pedal stops braking and drives the other way.
constexpr float kDirectionChangeSpeed = 3.0f;
}  // namespace

void CarController::Start() { ApplyTuning(); }

// Copies only what the body and the colliders store for themselves. Gearing, torque, brakes and
// steering are read from the tuning on every Drive call, so changes to those take effect without
// this.
void CarController::ApplyTuning() {
    if (Rigidbody* rb = body()) {
        rb->mass = std::max(1.0f, tuning.mass);
        rb->SetCenterOfMass(tuning.centerOfMass);
    }
    for (Wheel& w : wheels) {
        WheelCollider* wc = w.collider.get();
        if (!wc) continue;
        wc->radius = tuning.wheelRadius;
        wc->suspensionDistance = tuning.suspensionDistance;
        wc->suspensionSpring.spring = tuning.spring;
        wc->suspensionSpring.damper = tuning.damper;
        wc->forwardFriction.stiffness = tuning.forwardGrip;
        wc->sidewaysFriction.stiffness = tuning.sidewaysGrip;
    }
}

bool CarController::Driven(const Wheel& w) const {
    switch (tuning.driveType) {
        case DriveType::FrontWheel: return w.front;
        case DriveType::RearWheel: return !w.front;
        case DriveType::AllWheel: return true;
    }
    // Reached only by a value outside the enum, which then drives all wheels.
    return true;
}

// Engine speed for a given wheel speed, positive even when the wheels turn backwards. In the
// sports car's first gear, 500 wheel rpm gives 500 * 3.2 * 3.6 = 5760.
float CarController::RpmInGear(float wheelRpm, int g) const {
    if (tuning.gearRatios.empty()) return 0;
    g = std::clamp(g, 0, int(tuning.gearRatios.size()) - 1);
    return std::fabs(wheelRpm) * tuning.gearRatios[size_t(g)] * tuning.finalDrive;
}

float CarController::SteerLock() const {
    // Steering narrows with speed so a full lock at motorway pace does not spin the car.
    const float fade = Mathf::Clamp01(CurrentSpeed() / std::max(1.0f, tuning.steerFadeSpeed));
    return Mathf::Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, fade);
}

void CarController::Drive(const Controls& c, bool parked, float dt) {
    Rigidbody* rb = body();
    const float fwd = ForwardSpeed();
    parked_ = parked;

    const float lock = SteerLock();

    int driven = 0;
    float wheelRpm = 0;
    for (const Wheel& w : wheels)
        if (WheelCollider* wc = w.collider.get(); wc && Driven(w)) {
            ++driven;
            wheelRpm += wc->rpm();
        }
    if (driven > 0) wheelRpm /= float(driven);

    float motor = 0;         // total at the driven wheels, newton metres
    float brakeAll = 0;      // per wheel
    float brakeRear = 0;     // per rear wheel, on top
    const int gears = int(tuning.gearRatios.size());

    if (parked) {
        brakeAll = tuning.brakeTorque;
        brakeRear = tuning.handBrakeTorque;
        gear_ = 0;
        reversing_ = false;
        engineRpm_ = tuning.idleRpm;
    } else if (c.throttle > 0.01f) {
        if (fwd < -kDirectionChangeSpeed) {
            brakeAll = tuning.brakeTorque * c.throttle;
        } else if (gears > 0) {
            reversing_ = false;
            // At most one shift per call. Downshift speed must lie below where an upshift lands,
            // or the box would hunt: the sports car leaves first at 7200 rpm and enters second at
            // 4950, well above its 3200 downshift point.
            if (gear_ < gears - 1 && RpmInGear(wheelRpm, gear_) > tuning.upshiftRpm) ++gear_;
            else if (gear_ > 0 && RpmInGear(wheelRpm, gear_) < tuning.downshiftRpm) --gear_;
            // The kick-down lowers this local copy and not gear_, so releasing the button returns
            // to the automatic's choice and gear() keeps reporting that choice. In the sports car
            // at 700 wheel rpm in third, second would turn at 5544, below 7200, so it is used.
            int g = gear_;
            // Kick-down: the shift button holds the lower gear while the engine has revs to spare.
            if (c.shift && g > 0 && RpmInGear(wheelRpm, g - 1) < tuning.upshiftRpm) --g;
            const float rpm = RpmInGear(wheelRpm, g);
            // The idle floor lets the car pull away from rest, where the wheels give 0 rpm. A
            // sports car at full throttle then gets 420 * 0.5 * 3.2 * 3.6, about 2419 newton
            // metres in total. The cut-off below tests the unclamped rpm, since the clamped one
            // never exceeds maxRpm.
            engineRpm_ = std::clamp(std::max(tuning.idleRpm, rpm), tuning.idleRpm, tuning.maxRpm);
            if (rpm < tuning.maxRpm && fwd < tuning.topSpeed)
                motor = tuning.EngineTorque(engineRpm_) * c.throttle * tuning.gearRatios[size_t(g)] * tuning.finalDrive;
        }
    } else if (c.throttle < -0.01f) {
        if (fwd > kDirectionChangeSpeed) {
            brakeAll = tuning.brakeTorque * -c.throttle;
        } else {
            // The flag outlasts the pedal: it clears on forward drive or when parked, so a car
            // coasting after reversing still reports reverse.
            reversing_ = true;
            gear_ = 0;
            const float rpm = std::fabs(wheelRpm) * tuning.reverseRatio * tuning.finalDrive;
            engineRpm_ = std::clamp(std::max(tuning.idleRpm, rpm), tuning.idleRpm, tuning.maxRpm);
            if (rpm < tuning.maxRpm && -fwd < tuning.reverseTopSpeed)
                motor = tuning.EngineTorque(engineRpm_) * c.throttle * tuning.reverseRatio * tuning.finalDrive;
        }
    } else {
        // Off the pedals: engine braking.
        brakeAll = tuning.brakeTorque * 0.03f;
        if (gear_ > 0 && RpmInGear(wheelRpm, gear_) < tuning.downshiftRpm) --gear_;
        engineRpm_ = std::clamp(std::max(tuning.idleRpm, RpmInGear(wheelRpm, gear_)), tuning.idleRpm, tuning.maxRpm);
    }
    if (c.handBrake && !parked) {
        // Overrides the motor even at full throttle. Parked cars are left out because their brakes
        // are already at full torque.
        motor = 0;
        brakeRear = tuning.handBrakeTorque;
        brakeAll = std::max(brakeAll, tuning.brakeTorque * 0.35f);
    }

    for (Wheel& w : wheels) {
        WheelCollider* wc = w.collider.get();
        if (!wc) continue;
        wc->steerAngle = w.front ? steer() * lock : 0.0f;
        // The count used the same test as this line, so the shares add up to the whole motor
        // torque.
        wc->motorTorque = Driven(w) && driven > 0 ? motor / float(driven) : 0.0f;
        wc->brakeTorque = brakeAll + (w.front ? 0.0f : brakeRear);
        // A locked rear axle lets go sideways: the hand-brake turn.
        float side = tuning.sidewaysGrip;
        // The stiffness is rewritten on every call, so grip returns as soon as the hand-brake is
        // released.
        if (!w.front && c.handBrake && !parked) side *= 0.55f;
        wc->sidewaysFriction.stiffness = side;
    }

    if (rb) {
        const Vector3 v = rb->velocity();
        const float v2 = v.sqrMagnitude();
        if (v2 > 1e-4f) rb->AddForce(-v * (v.magnitude() * tuning.airDrag));
        bool anyGrounded = false;
        for (const Wheel& w : wheels)
            if (w.collider && w.collider->isGrounded()) anyGrounded = true;
        if (anyGrounded) rb->AddForce(-transform()->up() * (tuning.downforce * v2));
        AntiRoll(true);
        AntiRoll(false);
    }
    (void)dt;
}

// Compares how far the two springs of an axle are extended, 0 at the collider's centre and 1 at
// full droop or off the ground. With left at 0.75, right at 0.25 and a stiffness of 14000, the
// left side is pushed down and the right side up by 7000 newtons, levelling the body. A wheel in
// the air gets no force, and an axle lacking either wheel is skipped.
void CarController::AntiRoll(bool frontAxle) {
    Rigidbody* rb = body();
    WheelCollider *l = nullptr, *r = nullptr;
    for (const Wheel& w : wheels)
        if (w.front == frontAxle && w.collider) (w.left ? l : r) = w.collider.get();
    if (!rb || !l || !r) return;
    auto travel = [](WheelCollider* w) {
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        Transform* t = w->transform();
        float extension = Vector3::Dot(t->TransformPoint(w->center) - pos, t->up());
        return w->isGrounded() && w->suspensionDistance > 0 ? extension / w->suspensionDistance : 1.0f;
    };
    const float force = (travel(l) - travel(r)) * tuning.antiRoll;
    const Vector3 up = transform()->up();
    if (l->isGrounded()) rb->AddForceAtPosition(up * -force, l->transform()->position());
    if (r->isGrounded()) rb->AddForceAtPosition(up * force, r->transform()->position());
}

void CarController::Update() {
    if (!WheelsSimulated()) return;
    for (const Wheel& w : wheels) PlaceWheel(w.collider.get(), w.visual.get());
}

}  // namespace nh
