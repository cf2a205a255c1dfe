#pragma once
#include "engine/math/Matrix4x4.hpp"
#include "engine/render/RenderQuality.hpp"

namespace nh {

constexpr int kMaxShadowCascades = 3;

// The view the sun's shadow is fitted to.
struct ShadowEye {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 16.0f / 9.0f;
    float nearClip = 0.3f, farClip = 1000;
};

// One shadow map: the slice of the view between two depths (metres along the view's forward),
// covered by an orthographic box along the sun.
struct ShadowCascade {
    Matrix4x4 viewProjection;
    Vector3 center;     // of the sphere round the slice, snapped to the map's texels
    float radius = 0;   // the same for every pose of the eye, so texels keep their size
    float texel = 0;    // metres a map texel covers
    float nearDepth = 0, farDepth = 0;
    // Past this depth the slice hands over to the next cascade (the last fades its shadow out).
    float blendDepth = 0;
};

// Fits up to kMaxShadowCascades cascades to the eye's view for a sun shining along `sunDir` at
// the quality's cascade count, splits and distance; returns how many (0 with shadows off). Each
// slice starts a little before the last one ends, so both hold the blend band between them.
int FitShadowCascades(const ShadowEye& eye, const Vector3& sunDir, const QualitySettings& quality,
                      ShadowCascade (&out)[kMaxShadowCascades]);

}  // namespace nh
