#pragma once
#include "engine/physics/Collider.hpp"

namespace nh {

// A capsule along one local axis; radius, height (end to end), centre and axis may change at run time.
class CapsuleCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z

    void Describe(Shape& shape) const override;
};

}  // namespace nh
