#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class Transform;

// A chase camera: eases toward a point behind (or in front of) and above its target, turns
// to look at it, and jumps in front of layer-0 scenery hiding the target.
class CameraSmoothFollow : public Behaviour {
public:
    Ref<Transform> target;
    float distance = 3;  // in the target's local units
    float height = 3;
    float damping = 5;  // per second
    bool smoothRotation = true;
    bool followBehind = true;
    float rotationDamping = 10;  // per second

    void FixedUpdate() override;

    // One follow step of `self` toward `target` over `dt` seconds.
    void FollowStep(float dt);
};

}  // namespace nh
