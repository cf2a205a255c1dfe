#pragma once
#include "engine/math/Vector3.hpp"

namespace nh {

class Collider;
class Rigidbody;
class Transform;

// One hit of a ray or sweep query.
struct RaycastHit {
    Vector3 point;          // world position of the hit
    Vector3 normal;         // unit surface normal at the hit, facing the ray
    float distance = 0;     // metres from the ray origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body of the collider, if any
    int triangleIndex = -1;          // for mesh colliders

    // The transform of the body hit, or of the collider when it has no body.
    Transform* transform() const;
};

}  // namespace nh
