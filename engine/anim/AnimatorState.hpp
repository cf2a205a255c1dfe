#pragma once
#include <deque>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorStateTransition.hpp"
#include "engine/anim/BlendTree.hpp"

namespace nh {

// One state of a layer: a clip, a blend tree, or nothing (an empty state leaves
// the layer transparent, so the layers below show through).
struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    std::shared_ptr<const BlendTree> blendTree;
    float speed = 1;
    // Optional float parameter multiplying `speed`.
    std::string speedParameter;
    bool loop = true;
    std::deque<AnimatorStateTransition> transitions;  // tested in order

    // Seconds of cross-fade; the returned transition stays valid as more are added.
    AnimatorStateTransition& AddTransition(std::string destination, float duration = 0.1f) {
        transitions.push_back({});
        transitions.back().destinationState = std::move(destination);
        transitions.back().duration = duration;
        return transitions.back();
    }
};

}  // namespace nh
