/*
 * Stores a box as centre and half size, so containment and overlap reduce to comparing centre
 * distances with half sizes on each axis. Growing goes through the min and max corners and
 * rebuilds the box from them.
 */
#pragma once
#include <cmath>

#include "engine/math/Matrix4x4.hpp"

namespace nh {

// An axis-aligned box given by its centre and half size.
struct Bounds {
    Vector3 center{};
    Vector3 extents{};
    Bounds() = default;
    // Takes the full size, not the half size: a size of 4 on an axis is stored as 2.
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void Encapsulate(const Vector3& p) { *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        *this = FromMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
    }
    // Points exactly on a face count as inside.
    bool Contains(const Vector3& p) const {
        Vector3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
    }
    bool Intersects(const Bounds& b) const {
        Vector3 d = b.center - center;
        return std::fabs(d.x) <= extents.x + b.extents.x && std::fabs(d.y) <= extents.y + b.extents.y &&
               std::fabs(d.z) <= extents.z + b.extents.z;
    }
    // The axis-aligned box around this box after an affine transform.
    Bounds Transformed(const Matrix4x4& m) const {
        Vector3 c = m.MultiplyPoint3x4(center);
        Vector3 e;
        // Absolute values add up the farthest reach of each half axis, whatever its sign. A
        // quarter turn about z takes extents (1, 2, 3) to (2, 1, 3).
        for (int r = 0; r < 3; ++r)
            e[r] = std::fabs(m(r, 0)) * extents.x + std::fabs(m(r, 1)) * extents.y + std::fabs(m(r, 2)) * extents.z;
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }
};

}  // namespace nh
