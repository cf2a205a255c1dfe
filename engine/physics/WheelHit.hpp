#pragma once
#include "engine/math/Vector3.hpp"

namespace nh {

class Collider;

// Ground contact of a wheel in the last step.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0;          // suspension load in newtons
    float forwardSlip = 0;    // m/s of tyre surface speed against the ground
    float sidewaysSlip = 0;   // m/s of sideways sliding
    Collider* collider = nullptr;
};

}  // namespace nh
