/*
 * Adds states and Any State transitions to one layer's machine and resolves state names to indices
 * in order of adding.
 */
#include "engine/anim/AnimatorStateMachine.hpp"

namespace nh {

AnimatorState& AnimatorStateMachine::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    AnimatorState& s = AddState(std::move(name));
    // The loop flag has to be read before the clip is moved from on the next line. A null clip
    // gives a looping state.
    s.loop = clip ? clip->loop : true;
    s.clip = std::move(clip);
    return s;
}

AnimatorState& AnimatorStateMachine::AddState(std::string name, std::shared_ptr<const BlendTree> tree) {
    AnimatorState& s = AddState(std::move(name));
    s.blendTree = std::move(tree);
    return s;
}

AnimatorState& AnimatorStateMachine::AddState(std::string name) {
    states.push_back({});
    states.back().name = std::move(name);
    return states.back();
}

AnimatorStateTransition& AnimatorStateMachine::AddAnyStateTransition(std::string destination,
                                                                     float duration) {
    anyStateTransitions.push_back({});
    anyStateTransitions.back().destinationState = std::move(destination);
    anyStateTransitions.back().duration = duration;
    return anyStateTransitions.back();
}

// Names are not kept unique: with duplicates the first state added wins.
int AnimatorStateMachine::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return int(i);
    return -1;
}

// Gives -1 only when there are no states; a default name that matches none falls back to 0.
int AnimatorStateMachine::DefaultStateIndex() const {
    if (states.empty())
        return -1;
    if (defaultState.empty())
        return 0;
    int i = IndexOf(defaultState);
    return i < 0 ? 0 : i;
}

}  // namespace nh
