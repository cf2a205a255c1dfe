#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorState.hpp"

namespace nh {

// The states of one layer, its Any State transitions and the state it starts in.
class AnimatorStateMachine {
public:
    std::deque<AnimatorState> states;
    std::deque<AnimatorStateTransition> anyStateTransitions;  // tested before the current state's
    // Empty: the first state added.
    std::string defaultState;

    // A state with a clip; its loop flag follows the clip's.
    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    AnimatorState& AddState(std::string name, std::shared_ptr<const BlendTree> tree);
    // A state that animates nothing.
    AnimatorState& AddState(std::string name);
    AnimatorStateTransition& AddAnyStateTransition(std::string destination, float duration = 0.1f);

    // -1 when there is no such state.
    int IndexOf(std::string_view name) const;
    int DefaultStateIndex() const;
};

}  // namespace nh
