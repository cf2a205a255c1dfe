#include "engine/render/OcclusionBuffer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {

OccluderSet::~OccluderSet() {
    if (Engine* e = Engine::TryGet())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Unregister(this);
}
void OccluderSet::OnEnable() { Engine::Get().System<RenderSystem>().Register(this); }
void OccluderSet::OnDisable() {
    if (auto* rs = Engine::Get().FindSystem<RenderSystem>()) rs->Unregister(this);
}

// Depth is kept as 1/w, which runs linearly across the screen: 0 is "nothing drawn" (infinitely
// far), and nearer is larger.
void OcclusionBuffer::Begin(const Matrix4x4& viewProjection, float nearDistance) {
    viewProjection_ = viewProjection;
    near_ = std::max(0.01f, nearDistance);
    occluders_ = 0;
    finished_ = false;
    depth_.assign(size_t(kWidth * kHeight), 0.0f);
    closed_.clear();
}

OcclusionBuffer::Projected OcclusionBuffer::Project(const Vector3& p) const {
    const Vector4 c = viewProjection_ * Vector4{p.x, p.y, p.z, 1};
    if (c.w < near_) return {0, 0, 0, false};
    const float inv = 1.0f / c.w;
    return {(c.x * inv * 0.5f + 0.5f) * kWidth, (c.y * inv * 0.5f + 0.5f) * kHeight, inv, true};
}

void OcclusionBuffer::Add(const Bounds& box) {
    const Vector3 lo = box.min(), hi = box.max();
    Projected p[8];
    for (int i = 0; i < 8; ++i) {
        p[i] = Project({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        if (!p[i].ok) return;
    }
    ++occluders_;
    // The six faces by their corners (bit 0 x, bit 1 y, bit 2 z); each as two triangles.
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        Triangle(p[f[0]], p[f[1]], p[f[2]]);
        Triangle(p[f[0]], p[f[2]], p[f[3]]);
    }
}

void OcclusionBuffer::Triangle(const Projected& a, const Projected& b, const Projected& c) {
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))),
              x1 = std::min(kWidth - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))),
              y1 = std::min(kHeight - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    const float inv = 1.0f / area;
    for (int y = y0; y <= y1; ++y) {
        const float py = float(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f;
            // Barycentric weights of the pixel centre; all of one sign inside either winding.
            const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * inv;
            const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * inv;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            float& d = depth_[size_t(y * kWidth + x)];
            d = std::max(d, w0 * a.invW + w1 * b.invW + w2 * c.invW);
        }
    }
}

void OcclusionBuffer::Finish() {
    // A pixel whose centre an occluder covers may still show something past its edge: only
    // pixels with all eight neighbours covered count, at the farthest depth among them.
    closed_.assign(depth_.size(), 0.0f);
    for (int y = 1; y < kHeight - 1; ++y)
        for (int x = 1; x < kWidth - 1; ++x) {
            float d = depth_[size_t(y * kWidth + x)];
            for (int dy = -1; dy <= 1 && d > 0; ++dy)
                for (int dx = -1; dx <= 1; ++dx) d = std::min(d, depth_[size_t((y + dy) * kWidth + x + dx)]);
            closed_[size_t(y * kWidth + x)] = d;
        }
    finished_ = true;
}

bool OcclusionBuffer::Hidden(const Bounds& box) const {
    if (!finished_ || occluders_ == 0) return false;
    const Vector3 lo = box.min(), hi = box.max();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f, nearest = 0;
    for (int i = 0; i < 8; ++i) {
        const Projected p = Project({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        if (!p.ok) return false;  // reaches the camera
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        nearest = std::max(nearest, p.invW);
    }
    // Off the image's edges nothing is known (the ring there is never covered).
    if (minX < 1 || minY < 1 || maxX > kWidth - 1 || maxY > kHeight - 1) return false;
    const int x0 = int(std::floor(minX)), x1 = int(std::floor(maxX)), y0 = int(std::floor(minY)),
              y1 = int(std::floor(maxY));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (closed_[size_t(y * kWidth + x)] <= nearest) return false;
    return true;
}

}  // namespace nh
