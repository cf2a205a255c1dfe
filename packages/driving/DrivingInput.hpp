#pragma once
#include "packages/driving/BodyControl.hpp"
#include "packages/driving/ControlMode.hpp"

namespace nh {

// The input bus the on-screen controls write. It feeds the player's control value
// (PlayerControl) in `touch` mode; the vehicles, the driver and the character controller
// read that value, never the bus. One set for the whole game; the game's own bus aliases it.
struct DrivingInput {
    // Forward throttle: 0 or 1 from keys, any value from a pedal.
    static inline float accelFwd = 0;
    // Reverse throttle: 0 or -1 from keys, any value from a pedal.
    static inline float accelBack = 0;
    // Steering target, -1 (left) to 1 (right); the vehicles turn toward it gradually.
    static inline float steerAmount = 0;
    // Gear-shift button held.
    static inline bool shift = false;
    // Hand-brake button held.
    static inline bool brake = false;
    // The player asks to be in a vehicle.
    static inline bool driving = false;
    // A jump was requested and not yet consumed by the character controller.
    static inline bool jump = false;
    // In `simple` mode the packages ignore every value above and read the keyboard.
    static inline ControlMode controlMode = ControlMode::simple;

    static bool touch() { return controlMode == ControlMode::touch; }
    // The throttle the vehicles use: the forward value when non-zero, else the reverse one.
    static float Throttle() { return accelFwd != 0 ? accelFwd : accelBack; }
    // Everything back at rest (a new scene, a new test).
    static void Reset() {
        accelFwd = accelBack = steerAmount = 0;
        shift = brake = driving = jump = false;
        controlMode = ControlMode::simple;
        PlayerControl::Invalidate();
    }
};

}  // namespace nh
