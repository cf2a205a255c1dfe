#include "packages/driving/BodyControl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/VirtualInput.hpp"
#include "packages/driving/DrivingInput.hpp"

namespace nh {

namespace {

struct State {
    PlayerControl::Source source;
    std::function<void(const BodyControl&)> recorder;
    BodyControl step, frame;
    float stepKey = -1;
    int stepFrame = -1;
    int frameKey = -1;
};

State& S() {
    static State s;
    return s;
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
// The pushed side of an axis that sticks and pads may drive both ways.
float Positive(std::string_view name) { return std::max(0.0f, Finite(VirtualInput::GetAxis(name))); }

}  // namespace

BodyControl PlayerControl::FromDevices() {
    BodyControl c;
    const bool fixed = Time::inFixedTimeStep;
    // The named actions: keys, mouse and pads through the bindings (remappable).
    const float throttle = Positive("Throttle") - Positive("Reverse");
    const float steer = Positive("SteerRight") - Positive("SteerLeft");
    const bool handBrake = VirtualInput::GetButton("HandBrake");
    const bool shift = VirtualInput::GetButton("Shift");
    c.fire = VirtualInput::GetButton("FireBullet");
    c.sprint = VirtualInput::GetButton("Sprint");
    if (DrivingInput::touch()) {
        // The bus speaks first; a pad's analog trigger or stick fills in where it is silent.
        const float bus = Finite(DrivingInput::Throttle());
        c.throttle = bus != 0 ? bus : throttle;
        const float busSteer = Finite(DrivingInput::steerAmount);
        c.steer = busSteer != 0 ? busSteer : steer;
        c.handBrake = DrivingInput::brake || handBrake;
        c.shift = DrivingInput::shift || shift;
        c.jump = DrivingInput::jump;
        c.wantsVehicle = DrivingInput::driving;
        c.look = {Finite(VirtualInput::GetAxis("Camera X")), Finite(VirtualInput::GetAxis("Camera Y"))};
        c.move = {Finite(VirtualInput::GetAxis("HorizontalJoystick")), Finite(VirtualInput::GetAxis("VerticalJoystick"))};
    } else {
        // The engine's own axes: the keys and pads, never the on-screen stick.
        c.move = {Finite(Input::GetAxisRaw("Horizontal")), Finite(Input::GetAxisRaw("Vertical"))};
        c.throttle = throttle;
        c.steer = steer;
        c.handBrake = handBrake;
        c.shift = shift;
        c.walk = VirtualInput::GetButton("Walk");
        if (fixed) {
            c.jump = VirtualInput::GetButtonDown("Jump");
            c.toggleVehicle = VirtualInput::GetButtonDown("GetInOut");
        }
        c.look = {Finite(Input::GetAxis("Mouse X")), Finite(Input::GetAxis("Mouse Y"))};
    }
    c.throttle = std::clamp(c.throttle, -1.0f, 1.0f);
    c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    return c;
}

const BodyControl& PlayerControl::Step() {
    State& s = S();
    if (!Time::inFixedTimeStep) return s.step;
    if (s.stepKey == Time::fixedTime && s.stepFrame == Time::frameCount) return s.step;
    s.stepKey = Time::fixedTime;
    s.stepFrame = Time::frameCount;
    s.step = s.source ? s.source() : FromDevices();
    if (s.recorder) s.recorder(s.step);
    return s.step;
}

const BodyControl& PlayerControl::Frame() {
    State& s = S();
    if (s.frameKey == Time::frameCount) return s.frame;
    s.frameKey = Time::frameCount;
    // A replayed or scripted run looks as its steps say; the devices are not asked.
    s.frame = s.source ? s.step : FromDevices();
    return s.frame;
}

void PlayerControl::ConsumeJump() {
    DrivingInput::jump = false;
    S().step.jump = false;
}

void PlayerControl::SetSource(Source source) { S().source = std::move(source); }

void PlayerControl::SetRecorder(std::function<void(const BodyControl&)> recorder) {
    S().recorder = std::move(recorder);
}

void PlayerControl::Invalidate() {
    State& s = S();
    s.step = s.frame = {};
    s.stepKey = -1;
    s.stepFrame = s.frameKey = -1;
}

void PlayerControl::Reset() { S() = State{}; }

}  // namespace nh
