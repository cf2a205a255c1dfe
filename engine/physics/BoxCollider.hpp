#pragma once
#include "engine/physics/Collider.hpp"

namespace nh {

// An oriented box; sizes in the object's local units (scaled by the transform).
class BoxCollider final : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    void Describe(Shape& shape) const override;
};

}  // namespace nh
