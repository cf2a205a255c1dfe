#pragma once

namespace nh {

// Where the driving package and the character controller take their input from.
enum class ControlMode {
    // The keyboard and the engine's axes, read by the packages themselves.
    simple = 1,
    // The input bus (DrivingInput) and the virtual joysticks of the on-screen controls.
    touch = 2,
};

}  // namespace nh
