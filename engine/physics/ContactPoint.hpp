#pragma once
#include "engine/math/Vector3.hpp"

namespace nh {

class Collider;

// One point of a contact, seen from the object that receives the callback.
struct ContactPoint {
    Vector3 point;       // world position, midway between the two surfaces
    Vector3 normal;      // unit, pointing from the other collider toward this one
    float separation = 0;  // metres; negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace nh
