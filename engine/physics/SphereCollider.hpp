#pragma once
#include "engine/physics/Collider.hpp"

namespace nh {

// A sphere; the radius may change at run time and is scaled by the largest axis of the transform.
class SphereCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    void Describe(Shape& shape) const override;
};

}  // namespace nh
