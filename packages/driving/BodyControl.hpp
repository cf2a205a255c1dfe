#pragma once
#include <functional>

#include "engine/math/Vector2.hpp"

namespace nh {

// What the player's controlled body is asked to do in one physics step (and, for the
// cameras, in one frame). Vehicles, the character controller, the driver and the cameras
// read only this; who fills it (the devices, a test or autoplay driver, a replay) is the
// source's business. Plain data, so a run can be recorded and replayed step by step.
struct BodyControl {
    // -1 full reverse .. 1 full forward.
    float throttle = 0;
    // Steering target, -1 (left) .. 1 (right); vehicles turn toward it gradually.
    float steer = 0;
    bool handBrake = false;
    // Gear-shift (kick-down) held.
    bool shift = false;
    // On-foot stick: x right, y forward, each -1..1.
    Vector2 move;
    // Walk instead of run (the keyboard's walk key).
    bool walk = false;
    // Sprint instead of run (the sprint key or button held).
    bool sprint = false;
    // A jump was asked for and is waiting to be taken.
    bool jump = false;
    // The player asks to be in a vehicle (touch mode: the bus's request).
    bool wantsVehicle = false;
    // Simple mode: the get-in key went down in this step (the driver toggles by itself).
    bool toggleVehicle = false;
    // Camera look this frame, in look units (scaled to degrees by each camera).
    Vector2 look;
    // The fire control is held.
    bool fire = false;

    bool operator==(const BodyControl&) const = default;
};

// The control value of the player's body. It is filled once per physics step by the
// current source (the devices unless a test, an autoplay driver or a replay installed
// another) and once per frame for the cameras' look.
class PlayerControl {
public:
    using Source = std::function<BodyControl()>;

    // This physics step's value (read outside a step: the last step's).
    static const BodyControl& Step();
    // This frame's value (look input, for the cameras).
    static const BodyControl& Frame();
    // The character took the pending jump: the request is cleared at its origin.
    static void ConsumeJump();

    // Another source for the steps (null: the devices again).
    static void SetSource(Source source);
    // Called with each step's value as it is filled (null: nothing is recorded).
    static void SetRecorder(std::function<void(const BodyControl&)> recorder);
    // What the devices say now: in `touch` mode the bus (on-screen controls and the game's
    // keyboard fallback) with the analog device actions on top; in `simple` mode the
    // named actions alone, so the on-screen pedals have no effect.
    static BodyControl FromDevices();
    // Forgets the cached values, so the next read asks the source again (a new scene).
    static void Invalidate();
    // No source, no recorder, no cached values (a new test).
    static void Reset();
};

}  // namespace nh
