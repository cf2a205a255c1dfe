/*
 * Flies the helicopter in two beats: each frame samples the pilot's input into slots, and each
 * physics step turns engine force into lift, yaw, drive and tilt. The step first probes the
 * ground, then settles the engine force, and only above the take-off threshold goes on to move the
 * body. The root's Rigidbody does the real flying, while copterBody is banked and pitched for
 * show. Angles are read as 0 to 360 degrees, so much of the arithmetic splits at 180 to tell one
 * side from the other.
 */
#include "game/vehicles/HeliController.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"

namespace nh {

namespace {

// A mouse axis into the pair of slots (positive, magnitude of negative); readings of 2 or
// more either way are ignored.
void MouseSlots(float m, float& positive, float& negative) {
    // A reading in range writes the slot of its own side; an exact zero clears both.
    if (m > 0 && m < 2)
        positive = m;
    else if (m < 0 && m > -2)
        negative = std::fabs(m);
    if (m == 0) {
        positive = 0;
        negative = 0;
    }
}

}  // namespace

void HeliController::Awake() {
    if (Transform* p = transform()->Find("HeliPivot"))
        _heliPivot = p;
    // Working copy of the tilt gain: Tilt drains and refills it, while Acceleration stays as the
    // ceiling.
    _curAcceleration = Acceleration;
    // A tilt of -30 degrees reads as 330, so this is the limit on the negative side.
    _minAngle = 360 - MaxAngle;
    _rigidbody = GetComponent<Rigidbody>();
    CurEngineForce = 1300;
    if (!_heliPivot || !_rigidbody || !copterBody)
        Log::Warning("HeliController on ", gameObject()->name,
                     ": needs a child \"HeliPivot\", a Rigidbody and copterBody; it will not fly");
    // Written as a negation so that NaN is caught as well as zero and negatives; the engine factor
    // divides by this value.
    if (!(MaxEngineForce > 0)) {
        Log::Warning("HeliController on ", gameObject()->name, ": MaxEngineForce must be positive; set to 1");
        MaxEngineForce = 1;
    }
}

float HeliController::ClampAngle(float angle) const {
    // Turns a 0 to 360 reading into a signed tilt: 350 becomes -10, while 20 stays 20. The sign of
    // the argument is dropped, so pass Euler readings, not signed angles.
    const float a = std::fabs(angle);
    return a > 270 ? a - 360 : a;
}

float HeliController::GetEngineForceValue() const { return CurEngineForce / MaxEngineForce; }

void HeliController::RotateAround(float force) {
    Rigidbody* rb = _rigidbody.get();
    if (!rb || !(CurEngineForce > 0))
        return;
    // Only the yaw rate is pulled toward the target, a fraction per call, so a kick builds over
    // several physics steps. Full engine and a force of 3 aim at -3 rad/s.
    const Vector3 w = rb->angularVelocity();
    rb->SetAngularVelocity(
        Vector3::Lerp(w, {w.x, -(CurEngineForce / MaxEngineForce * force), w.z}, Time::fixedDeltaTime));
}

void HeliController::EngineSlowDown(float value) {
    if (CurEngineForce > 0.75f * MaxEngineForce)
        CurEngineForce -= Time::fixedDeltaTime * MaxEngineForce * value;
}

void HeliController::Update() { SampleInput(); }

void HeliController::SampleInput() {
    if (!EnableControls)
        return;
    if (MouseControl) {
        MouseSlots(Input::GetAxis("Mouse X"), _input[0], _input[1]);
        MouseSlots(Input::GetAxis("Mouse Y"), _input[2], _input[3]);
    } else {
        // Keypad 6 or L, keypad 4 or J by default.
        _input[0] = VirtualInput::GetButton("HeliRollRight") ? 1.0f : 0.0f;
        _input[1] = VirtualInput::GetButton("HeliRollLeft") ? 1.0f : 0.0f;
        // One signed value carries forward and back here, and Drive reads it as such; slot 3 is
        // written by the mouse branch alone.
        _input[2] = VirtualInput::GetAxis("Vertical");
    }
    _anyInput = _input[0] > 0 || _input[1] > 0 || _input[2] > 0 || _input[3] > 0;
}

void HeliController::FixedUpdate() { FlightStep(Time::fixedDeltaTime); }

void HeliController::FlightStep(float dt) {
    // Turn, Drive and Tilt use these pointers without checking them again, so they must be reached
    // through this test.
    Rigidbody* rb = _rigidbody.get();
    Transform* body = copterBody.get();
    if (!rb || !body)
        return;
    Transform* root = transform();

    // Ground probe: solid ground only, a trigger volume is not something to stand on.
    touchDown = Physics::Raycast(root->position(), Vector3::down(), hit, rayDistanceDown,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    // On the ground the visual body loses its bank and pitch but keeps its heading.
    if (touchDown) {
        const Vector3 e = body->localEulerAngles();
        body->SetLocalEulerAngles({0, e.y, 0});
    }

    // Take-off needs 30 % of the maximum, 7200 of 24000. It is decided before this step changes
    // the engine force, and the whole step uses that one answer.
    _forceToTakeOff = 0.3f * MaxEngineForce;
    _takeOff = CurEngineForce > _forceToTakeOff;
    CurEngineForce -= 0.6f * dt;

    if (EnableControls) {
        const float u = VirtualInput::GetAxis("Up/Down");
        // With the lift axis at rest the engine seeks 90 % of its maximum: below 21600 of 24000 it
        // gains 21600 per second, above it loses as much, so it hovers around that mark.
        if (u == 0 && _takeOff)
            CurEngineForce +=
                (CurEngineForce > 0.9f * MaxEngineForce ? -1.0f : 1.0f) * 0.9f * MaxEngineForce * dt;
        // Only a full deflection climbs or sinks; a partial value falls through to the hover lift
        // below. Spooling up from 1300 to the take-off mark of 7200 takes about 0.3 s at 19200 per
        // second.
        if (u == 1) {
            CurEngineForce += 0.8f * MaxEngineForce * dt;
            if (_takeOff) {
                float lift = 0.8f * CurEngineForce;
                const float height = root->position().y;
                // Height lost since the last step adds 5000 of lift per metre, so a climb command
                // catches a falling helicopter: a drop of 0.1 m adds 500.
                if (height < _lastPos.y)
                    lift += (_lastPos.y - height) * 5000;
                rb->AddForce(Vector3::up() * lift, ForceMode::Force);
            }
        } else if (u == -1) {
            CurEngineForce -= 0.05f * MaxEngineForce * dt;
            if (_takeOff)
                rb->AddForce(Vector3::down() * (0.2f * CurEngineForce), ForceMode::Force);
        } else if (_takeOff) {
            // Just under the body's weight at standard gravity of 9.81 m/s², so it nearly floats.
            rb->AddForce(Vector3::up() * (rb->mass * 9.75f), ForceMode::Force);
        }
    } else {
        // Without a pilot the engine loses 30 % of its maximum per second, so it runs from full to
        // zero in a little over 3 s.
        CurEngineForce -= _forceToTakeOff * dt;
    }
    // These two limits keep the engine factor within 0 to 1 for the rotor spin and the sound.
    if (CurEngineForce <= 0)
        CurEngineForce = 0;
    if (CurEngineForce >= MaxEngineForce)
        CurEngineForce = MaxEngineForce;

    if (Transform* pivot = _heliPivot.get())
        pivot->SetPosition(root->position());

    if (_takeOff) {
        if (EnableControls && !touchDown)
            Turn(dt);
        if (!touchDown)
            Drive(dt);
        // Caps the length and keeps the direction, so climbing and sinking count toward the limit
        // too.
        if (rb->velocity().magnitude() > MaxSpeed)
            rb->SetVelocity(rb->velocity().normalized() * MaxSpeed);
        Tilt(dt);
    }

    // A soft ceiling: each step removes 1 % of the excess, so 130 m against a limit of 120 becomes
    // 129.9. The share is per step and does not scale with dt.
    const Vector3 p = root->position();
    if (p.y > MaxHeight)
        root->SetPosition({p.x, Mathf::Lerp(p.y, MaxHeight, 0.01f), p.z});
    // Taken after the ceiling correction, since the next step compares its height with this one to
    // find a fall.
    _lastPos = root->position();
}

void HeliController::Turn(float dt) {
    Rigidbody* rb = _rigidbody.get();
    Transform* body = copterBody.get();
    // Blends the yaw rate alone; the pitch and roll rates pass through, so Tilt's levelling is not
    // undone here.
    auto yawToward = [&](float target, float t) {
        const Vector3 w = rb->angularVelocity();
        rb->SetAngularVelocity(Vector3::Lerp(w, {w.x, target, w.z}, t));
    };
    if (VirtualInput::GetAxis("Horizontal") > 0.5f) {
        yawToward(RotationSpeed, dt);
        // The bank stops growing once the signed roll reaches the limit, which is checked before
        // the turn, so one step may pass it slightly.
        if (ClampAngle(body->eulerAngles().z) > -MaxAngle)
            body->Rotate(0, 0, -bodyTiltSpeed * dt);
    }
    if (VirtualInput::GetAxis("Horizontal") < -0.5f) {
        yawToward(-RotationSpeed, dt);
        if (ClampAngle(body->eulerAngles().z) < MaxAngle)
            body->Rotate(0, 0, bodyTiltSpeed * dt);
    }
    const float h = VirtualInput::GetAxis("Horizontal");
    // Inside the dead zone the yaw dies away and the visual body rolls back to level. LerpAngle
    // takes the short way round, so 350 degrees goes up to 360 and not down through 180.
    if (h > -0.5f && h < 0.5f) {
        yawToward(0, dt * StabilizationForce);
        const Vector3 e = body->localEulerAngles();
        body->SetLocalEulerAngles({e.x, 0, Mathf::LerpAngle(e.z, 0, dt * bodyTiltBackSpeed)});
    }
}

void HeliController::Drive(float dt) {
    Rigidbody* rb = _rigidbody.get();
    Transform* body = copterBody.get();
    const float v = _input[2];
    // The step time is part of the acceleration itself: 800 at full stick and a 0.02 s step gives
    // 16 m/s². Another step length changes how hard the helicopter pulls.
    rb->AddForce(transform()->forward() * (moveSpeed * v * dt), ForceMode::Acceleration);
    if (v > 0.3f) {
        // The visual pitch stops 10 degrees short of the limit, at 20 for a MaxAngle of 30.
        if (ClampAngle(body->eulerAngles().x) < MaxAngle - 10)
            body->Rotate(bodyTiltSpeed * dt, 0, 0);
    } else if (v < -0.3f) {
        if (ClampAngle(body->eulerAngles().x) > -(MaxAngle - 10))
            body->Rotate(-bodyTiltSpeed * dt, 0, 0);
    } else {
        const Vector3 e = body->localEulerAngles();
        body->SetLocalEulerAngles({Mathf::LerpAngle(e.x, 0, dt * bodyTiltBackSpeed), 0, e.z});
    }
}

void HeliController::Tilt(float dt) {
    Rigidbody* rb = _rigidbody.get();
    Transform* root = transform();
    const Vector3 e = root->localEulerAngles();
    const float x = e.x, z = e.z;

    // Tilt drives the helicopter: nose down forward, rolled left to the left.
    const float alongZ = x <= 180 ? x * _curAcceleration : -(360 - x) * _curAcceleration;
    // Past 180 the angle counts from the other side: at a gain of 200, a roll of 10 gives -2000
    // and a roll of 350 gives +2000.
    const float alongX = z <= 180 ? -z * _curAcceleration : (360 - z) * _curAcceleration;
    rb->AddRelativeForce({0, 0, alongZ}, ForceMode::Force);
    rb->AddRelativeForce({alongX, 0, 0}, ForceMode::Force);

    // On its side the tilt gain drains away; upright it comes back.
    if (z > 80 && z < 100 && _curAcceleration > 0)
        _curAcceleration -= 10 * dt;
    if (z > 260 && z < 280 && _curAcceleration > 0)
        _curAcceleration -= 10 * dt;
    // This refill also runs while the gain drains, so on its side the helicopter loses a net 8 per
    // second.
    if (_curAcceleration < Acceleration)
        _curAcceleration += 2 * dt;

    // The root's own axes in world space, as the angular velocity they are added to is a world
    // vector.
    const Vector3 R = root->right(), F = root->forward();
    auto lerpW = [&](const Vector3& target) {
        rb->SetAngularVelocity(Vector3::Lerp(rb->angularVelocity(), target, dt));
    };
    // The target rate of the limiter grows with the angle: a pitch of 40 with the default gains
    // aims at 0.8 rad/s back toward level.
    const float kx = TiltSpeed * (x * (StabilizationForce * 0.01f));
    const float kz = TiltSpeed * (z * (StabilizationForce * 0.01f));
    if (MaxAngle < x && x < 180)
        lerpW(-R * kx);
    else if (180 < x && x < _minAngle)
        lerpW(R * kx);
    if (MaxAngle < z && z < 180)
        lerpW(-F * kz);
    else if (180 < z && z < _minAngle)
        lerpW(F * kz);

    // With no roll input the helicopter rights itself at a rate that shrinks as it levels: 10
    // degrees off aims at 1 rad/s, 1 degree at 0.1. Pitch follows the same rule below.
    if (_input[0] == 0 && _input[1] == 0) {
        if (180 < z && z < 360)
            lerpW(F * ((360 - z) * 0.1f));
        if (0 < z && z < 180)
            lerpW(-F * (z * 0.1f));
    }
    if (_input[2] == 0 && _input[3] == 0) {
        if (180 < x && x < 360)
            lerpW(R * ((360 - x) * 0.1f));
        if (0 < x && x < 180)
            lerpW(-R * (x * 0.1f));
    }
    // Hands off, the speed bleeds away by about 20 % per second, vertical motion included.
    if (!_anyInput)
        rb->SetVelocity(Vector3::Lerp(rb->velocity(), Vector3::zero(), dt * 0.2f));
}

}  // namespace nh
