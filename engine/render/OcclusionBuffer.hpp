#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Bounds.hpp"

namespace nh {

// Solid boxes that hide whatever is behind them (building bodies), in world space: the renderer
// leaves out the static tiles and moving things they cover from the camera. The boxes must be
// wholly opaque and drawn; a box a little inside the drawn walls is the safe choice.
class OccluderSet : public Behaviour {
public:
    ~OccluderSet() override;
    std::vector<Bounds> boxes;
    void OnEnable() override;
    void OnDisable() override;
};

// A coarse depth image of the occluders in one view, drawn on the CPU, that tells which boxes
// they hide wholly. Conservative: a box counts as hidden only when every coarse pixel it spans,
// and the ring round them, is covered by an occluder nearer than the box's nearest corner.
class OcclusionBuffer {
public:
    static constexpr int kWidth = 128, kHeight = 72;

    // Clears the image for a view; `nearDistance` is the camera's near plane, metres.
    void Begin(const Matrix4x4& viewProjection, float nearDistance);
    // Draws one occluder; one that reaches the near plane is left out.
    void Add(const Bounds& box);
    // Closes the image for tests (shrinks every covered area by a pixel, for the conservative edge).
    void Finish();
    // Whether `b` lies wholly behind the occluders drawn.
    bool Hidden(const Bounds& b) const;
    int occluderCount() const { return occluders_; }

private:
    struct Projected {
        float x, y, invW;
        bool ok;
    };
    Projected Project(const Vector3& p) const;
    void Triangle(const Projected& a, const Projected& b, const Projected& c);

    Matrix4x4 viewProjection_;
    float near_ = 0.1f;
    int occluders_ = 0;
    bool finished_ = false;
    std::vector<float> depth_;  // distance (clip w) of the nearest occluder per pixel; 0: none
    std::vector<float> closed_;
};

}  // namespace nh
