#pragma once
#include "engine/math/Quaternion.hpp"

namespace nh {

// Column-major 4x4 matrix acting on column vectors (m[col*4+row]), as GL expects.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    static Matrix4x4 Translate(const Vector3& t);
    // Left-handed perspective (z forward) mapped to GL clip space; fov in degrees.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    // World-to-view for a camera at `pos` with rotation `rot` (left-handed view space).
    static Matrix4x4 View(const Vector3& pos, const Quaternion& rot);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(const Vector3& p) const;  // with perspective divide
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    Vector4 operator*(const Vector4& v) const;
    Matrix4x4 Inverse() const;
    Matrix4x4 Transposed() const;
};

}  // namespace nh
