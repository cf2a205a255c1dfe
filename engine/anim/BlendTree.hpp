#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.hpp"

namespace nh {

// Clips placed along one float parameter; the two around its value are mixed.
// Children play in step: one normalized time drives them all.
class BlendTree {
public:
    struct Child {
        std::shared_ptr<const AnimationClip> clip;
        float threshold = 0;
        float timeScale = 1;
    };

    BlendTree() = default;
    explicit BlendTree(std::string parameter) : blendParameter(std::move(parameter)) {}

    std::string blendParameter;
    std::vector<Child> children;  // sorted by threshold

    BlendTree& AddChild(std::shared_ptr<const AnimationClip> clip, float threshold, float timeScale = 1);
    // Weight of each child for a parameter value (sums to 1; clamped at the ends).
    void Weights(float value, std::vector<float>& out) const;
    // Seconds of one cycle at these weights.
    float Length(const std::vector<float>& weights) const;
};

}  // namespace nh
