#pragma once

namespace nh {

// A spring with damping, as used by wheel suspension.
struct JointSpring {
    float spring = 35000;        // newtons per metre
    float damper = 4500;         // newton seconds per metre
    float targetPosition = 0.5f; // rest point along the travel: 0 fully compressed, 1 fully extended
};

}  // namespace nh
