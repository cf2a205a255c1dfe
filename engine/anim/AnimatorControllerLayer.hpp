#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimatorStateMachine.hpp"

namespace nh {

enum class AnimatorLayerBlendingMode {
    Override,  // replaces the pose below by the layer's weight
    Additive,  // adds the layer's offset from the rest pose
};

struct AnimatorControllerLayer {
    std::string name;
    // 0 to 1; the first layer always plays at 1.
    float defaultWeight = 1;
    // Bone names this layer may move; empty: every bone.
    std::vector<std::string> mask;
    AnimatorLayerBlendingMode blendingMode = AnimatorLayerBlendingMode::Override;
    AnimatorStateMachine stateMachine;
};

}  // namespace nh
