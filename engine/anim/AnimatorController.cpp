/*
 * Builds up an animation graph's parameters and layers, lists the clips it uses and checks it for
 * broken references. Conditions, blend trees and states refer to parameters by name, and
 * transitions refer to states the same way, so most checks come down to a linear search. Nothing
 * is checked while the graph is built, which lets a transition name something added later;
 * Validate then reports whatever still does not resolve.
 */
#include "engine/anim/AnimatorController.hpp"

#include <algorithm>

namespace nh {

// Adding a name again replaces that parameter where it stands: its index is kept, but its type and
// all its defaults are reset.
AnimatorController& AnimatorController::AddParameter(std::string n, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = std::move(n);
    p.type = type;
    // Searches with p.name because n has already been moved from.
    int existing = FindParameter(p.name);
    if (existing >= 0)
        parameters[size_t(existing)] = std::move(p);
    else
        parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string n, bool value) {
    // Passes a copy of n, since the lookup below needs it again. That lookup cannot give -1, as
    // the name has just been stored, and the default is set afterwards because AddParameter resets
    // it.
    AddParameter(n, AnimatorControllerParameterType::Bool);
    parameters[size_t(FindParameter(n))].defaultBool = value;
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string n, float value) {
    AddParameter(n, AnimatorControllerParameterType::Float);
    parameters[size_t(FindParameter(n))].defaultFloat = value;
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string n, int value) {
    AddParameter(n, AnimatorControllerParameterType::Int);
    parameters[size_t(FindParameter(n))].defaultInt = value;
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string n) {
    return AddParameter(std::move(n), AnimatorControllerParameterType::Trigger);
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string n, float defaultWeight) {
    // A deque keeps references to its elements valid on push_back, which a vector would not. A
    // repeated name still makes a second layer, and FindLayer returns the first.
    layers.push_back({});
    layers.back().name = std::move(n);
    layers.back().defaultWeight = defaultWeight;
    return layers.back();
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n)
            return int(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n)
            return int(i);
    return -1;
}

// Clips come in order of first use, as plain pointers that own nothing: they last only while
// something still shares the clip.
std::vector<const AnimationClip*> AnimatorController::Clips() const {
    std::vector<const AnimationClip*> out;
    auto add = [&](const AnimationClip* c) {
        if (c && std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    };
    for (auto& l : layers)
        for (auto& s : l.stateMachine.states) {
            add(s.clip.get());
            if (s.blendTree)
                for (auto& ch : s.blendTree->children) add(ch.clip.get());
        }
    return out;
}

std::vector<std::string> AnimatorController::Validate() const {
    using T = AnimatorControllerParameterType;
    std::vector<std::string> problems;
    auto where = [&](const AnimatorControllerLayer& l, const std::string& from,
                     const AnimatorStateTransition& t) {
        return name + ": layer '" + l.name + "' transition " + from + " -> '" + t.destinationState + "'";
    };
    auto checkTransition = [&](const AnimatorControllerLayer& l, const std::string& from,
                               const AnimatorStateTransition& t) {
        // An unknown destination does not end the check, so one transition can report several
        // problems.
        if (l.stateMachine.IndexOf(t.destinationState) < 0)
            problems.push_back(where(l, from, t) + " goes to an unknown state");
        for (auto& c : t.conditions) {
            int pi = FindParameter(c.parameter);
            if (pi < 0) {
                problems.push_back(where(l, from, t) + " tests unknown parameter '" + c.parameter + "'");
                // Without an index there is no type to check; -1 cast to size_t would read far
                // outside the vector.
                continue;
            }
            if (!ConditionAccepts(c.mode, parameters[size_t(pi)].type))
                problems.push_back(where(l, from, t) + " tests '" + c.parameter +
                                   "' with the wrong kind of condition");
        }
    };
    for (auto& l : layers) {
        if (l.stateMachine.states.empty())
            problems.push_back(name + ": layer '" + l.name + "' has no states");
        // An empty default is valid and means the first state. An unknown name is reported here
        // even though DefaultStateIndex would quietly fall back to state 0.
        if (!l.stateMachine.defaultState.empty() && l.stateMachine.IndexOf(l.stateMachine.defaultState) < 0)
            problems.push_back(name + ": layer '" + l.name + "' starts in unknown state '" +
                               l.stateMachine.defaultState + "'");
        for (auto& t : l.stateMachine.anyStateTransitions) checkTransition(l, "Any State", t);
        for (auto& s : l.stateMachine.states) {
            for (auto& t : s.transitions) checkTransition(l, "'" + s.name + "'", t);
            if (s.blendTree) {
                int pi = FindParameter(s.blendTree->blendParameter);
                if (pi < 0 || parameters[size_t(pi)].type != T::Float)
                    problems.push_back(name + ": state '" + s.name + "' blends on '" +
                                       s.blendTree->blendParameter + "', which is not a float parameter");
            }
            if (!s.speedParameter.empty()) {
                int pi = FindParameter(s.speedParameter);
                // The -1 test must come first, before the index is used. An Int parameter is
                // refused too.
                if (pi < 0 || parameters[size_t(pi)].type != T::Float)
                    problems.push_back(name + ": state '" + s.name + "' speed parameter '" +
                                       s.speedParameter + "' is not a float parameter");
            }
        }
    }
    return problems;
}

}  // namespace nh
