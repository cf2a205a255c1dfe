#pragma once
#include "engine/math/Vector3.hpp"

namespace nh {

class GameObject;

// A line query that the physics module offers to modules that do not link it (particles).
struct SegmentQuery {
    struct Hit {
        Vector3 point;
        GameObject* object = nullptr;  // the collider's object
        GameObject* body = nullptr;    // its rigid body's object, when that is another one
    };
    // Closest solid collider on the segment within the layer mask; null until physics is up.
    using Fn = bool (*)(const Vector3& from, const Vector3& to, int layerMask, Hit& hit);
    static inline Fn linecast = nullptr;
};

}  // namespace nh
