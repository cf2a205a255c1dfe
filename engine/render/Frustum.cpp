/*
 * Turns a view-projection matrix into six clip planes and tests boxes against them: each plane is
 * the matrix's last row plus or minus one of the others, and a box is rejected once all of it lies
 * behind one plane.
 */
#include "engine/render/Frustum.hpp"

#include <cmath>

namespace nh {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    Frustum f;
    auto row = [&](int r) { return Vector4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vector4 a, Vector4 b, float s) { return Vector4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
    f.planes[0] = add(r3, r0, 1);   // left
    f.planes[1] = add(r3, r0, -1);  // right
    f.planes[2] = add(r3, r1, 1);   // bottom
    f.planes[3] = add(r3, r1, -1);  // top
    f.planes[4] = add(r3, r2, 1);   // near
    f.planes[5] = add(r3, r2, -1);  // far
    for (auto& p : f.planes) {
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const auto& p : planes) {
        float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
        float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
        // With plane (1, 0, 0, 5), a box centred at x = -8 with extent 2 gives -3 + 2 < 0, so it
        // is outside.
        if (d + r < 0) return false;
    }
    return true;
}

}  // namespace nh
