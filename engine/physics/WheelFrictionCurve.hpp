#pragma once

namespace nh {

// Tyre grip along one direction. Grip is a friction coefficient on the wheel's load: up to
// extremumValue while the tyre holds, asymptoteValue once it slides; both scaled by stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
};

}  // namespace nh
