/*
 * Keeps clips sorted by threshold and turns a parameter value into one weight per clip, from which
 * the length of the mixed cycle follows.
 */
#include "engine/anim/BlendTree.hpp"

#include <algorithm>

namespace nh {

BlendTree& BlendTree::AddChild(std::shared_ptr<const AnimationClip> clip, float threshold, float timeScale) {
    // A zero or negative time scale becomes 1, because Length divides by it.
    Child c{std::move(clip), threshold, timeScale > 0 ? timeScale : 1.0f};
    // upper_bound puts a child after those with an equal threshold, so ties keep the order of
    // adding.
    auto it = std::upper_bound(children.begin(), children.end(), threshold,
                               [](float t, const Child& ch) { return t < ch.threshold; });
    children.insert(it, std::move(c));
    return *this;
}

void BlendTree::Weights(float value, std::vector<float>& out) const {
    out.assign(children.size(), 0.0f);
    if (children.empty())
        return;
    if (value <= children.front().threshold) {
        out.front() = 1;
        return;
    }
    if (value >= children.back().threshold) {
        out.back() = 1;
        return;
    }
    for (size_t i = 0; i + 1 < children.size(); ++i) {
        float a = children[i].threshold, b = children[i + 1].threshold;
        if (value >= a && value <= b) {
            // With thresholds 0, 2 and 6, a value of 3 gives t = 0.25 and weights 0, 0.75 and
            // 0.25.
            float t = b > a ? (value - a) / (b - a) : 0.0f;
            out[i] = 1 - t;
            out[i + 1] = t;
            return;
        }
    }
}

float BlendTree::Length(const std::vector<float>& weights) const {
    float len = 0;
    // Weights of 0.75 and 0.25 on clips of 1 and 2 seconds at time scale 1 give 1.25 seconds.
    // Children without a clip add nothing.
    for (size_t i = 0; i < children.size() && i < weights.size(); ++i)
        if (children[i].clip)
            len += weights[i] * children[i].clip->Length() / children[i].timeScale;
    return len;
}

}  // namespace nh
