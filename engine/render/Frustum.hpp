#pragma once
#include "engine/math/Bounds.hpp"

namespace nh {

// Six planes (normals pointing inward) taken from a view-projection matrix in GL clip space.
struct Frustum {
    Vector4 planes[6];

    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    // False only when the box lies wholly outside one plane (conservative).
    bool Intersects(const Bounds& b) const;
};

}  // namespace nh
