#include "engine/render/ShadowCascades.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"

namespace nh {

namespace {
// Room behind each box for tall casters between the sun and the shadowed slice, metres.
constexpr float kCasterReach = 200;
// The share of a near slice its next cascade blends in over; the last fades out over its last fifth.
constexpr float kHandOver = 0.15f;
constexpr float kFadeOut = 0.2f;
}  // namespace

int FitShadowCascades(const ShadowEye& eye, const Vector3& sunDir, const QualitySettings& q,
                      ShadowCascade (&out)[kMaxShadowCascades]) {
    if (!q.shadows) return 0;
    const float n = std::max(0.01f, eye.nearClip);
    const float last = std::max(n + 1, std::min(q.shadowDistance, eye.farClip));
    const int wanted = std::clamp(q.shadowCascades, 1, kMaxShadowCascades);
    float ends[kMaxShadowCascades];
    int count = 0;
    for (int i = 0; i < wanted - 1; ++i) {
        const float e = i < 2 ? q.shadowSplits[i] : 0;
        // Splits out of order or past the last are dropped rather than made into empty slices.
        if (e > (count ? ends[count - 1] : n) + 0.5f && e < last - 0.5f) ends[count++] = e;
    }
    ends[count++] = last;

    const float ty = std::tan(Mathf::Clamp(eye.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    const float tx = ty * std::max(0.01f, eye.aspect);
    const float k = tx * tx + ty * ty;  // squared spread of a corner per metre of depth
    const Vector3 dir = sunDir.normalized();
    const Quaternion light = Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    const Quaternion toLight = Quaternion::Inverse(light);
    const int size = std::max(1, q.shadowMapSize);
    float start = n;
    for (int i = 0; i < count; ++i) {
        ShadowCascade& c = out[i];
        const float e = ends[i];
        // The smallest sphere round the slice's eight corners has its centre on the view axis where
        // the near and far corners are equally far (at most the far face's centre).
        const float zc = std::min(e, (k + 1) * (start + e) * 0.5f);
        c.radius = std::sqrt(std::max(k * e * e + (e - zc) * (e - zc), k * start * start + (zc - start) * (zc - start)));
        c.texel = 2 * c.radius / float(size);
        // Snapped to whole texels across the sun, a still caster's shadow lands on the same texels
        // as the eye moves, so its edge does not shimmer.
        Vector3 lc = toLight * (eye.position + eye.rotation * Vector3{0, 0, zc});
        lc.x = std::floor(lc.x / c.texel) * c.texel;
        lc.y = std::floor(lc.y / c.texel) * c.texel;
        c.center = light * lc;
        const Matrix4x4 view = Matrix4x4::View(c.center - dir * (c.radius + kCasterReach), light);
        const Matrix4x4 proj =
            Matrix4x4::Orthographic(-c.radius, c.radius, -c.radius, c.radius, 0.1f, 2 * c.radius + kCasterReach);
        c.viewProjection = proj * view;
        c.nearDepth = start;
        c.farDepth = e;
        const bool final = i == count - 1;
        c.blendDepth = final ? e * (1 - kFadeOut) : e - (e - start) * kHandOver;
        c.blendDepth = std::max(c.blendDepth, start);
        start = c.blendDepth;
    }
    return count;
}

}  // namespace nh
