#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorControllerLayer.hpp"
#include "engine/anim/AnimatorControllerParameter.hpp"

namespace nh {

// The animation graph of one kind of character: parameters and layers of state
// machines. Built in code once, then shared (read-only) by every Animator using it.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : name(std::move(name)) {}

    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::deque<AnimatorControllerLayer> layers;

    AnimatorController& AddParameter(std::string name, AnimatorControllerParameterType type);
    AnimatorController& AddBool(std::string name, bool value = false);
    AnimatorController& AddFloat(std::string name, float value = 0);
    AnimatorController& AddInt(std::string name, int value = 0);
    AnimatorController& AddTrigger(std::string name);
    // The returned layer stays valid as more are added.
    AnimatorControllerLayer& AddLayer(std::string name, float defaultWeight = 1);

    // -1 when absent.
    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    // Every clip any state can play (no duplicates).
    std::vector<const AnimationClip*> Clips() const;
    // Problems that would make a state or transition unreachable or inert
    // (unknown states or parameters, conditions of the wrong kind); empty when sound.
    std::vector<std::string> Validate() const;
};

}  // namespace nh
