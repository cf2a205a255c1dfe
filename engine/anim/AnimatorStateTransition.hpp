#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimatorCondition.hpp"

namespace nh {

// A move to `destinationState` once every condition holds (and the exit time, if any, is reached).
// Triggers among the conditions are consumed when the transition is taken.
struct AnimatorStateTransition {
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // Normalized time of the source state (1 = its end); below 1 on a looping state it holds every loop.
    float exitTime = 1;
    // Seconds of cross-fade.
    float duration = 0.1f;
    // Normalized time the destination starts at.
    float offset = 0;
    // Only for Any State transitions: may restart the state already playing.
    bool canTransitionToSelf = false;

    AnimatorStateTransition& If(std::string parameter) {
        conditions.push_back({AnimatorConditionMode::If, 0, std::move(parameter)});
        return *this;
    }
    AnimatorStateTransition& IfNot(std::string parameter) {
        conditions.push_back({AnimatorConditionMode::IfNot, 0, std::move(parameter)});
        return *this;
    }
    AnimatorStateTransition& Greater(std::string parameter, float value) {
        conditions.push_back({AnimatorConditionMode::Greater, value, std::move(parameter)});
        return *this;
    }
    AnimatorStateTransition& Less(std::string parameter, float value) {
        conditions.push_back({AnimatorConditionMode::Less, value, std::move(parameter)});
        return *this;
    }
    AnimatorStateTransition& Equals(std::string parameter, int value) {
        conditions.push_back({AnimatorConditionMode::Equals, float(value), std::move(parameter)});
        return *this;
    }
    AnimatorStateTransition& NotEqual(std::string parameter, int value) {
        conditions.push_back({AnimatorConditionMode::NotEqual, float(value), std::move(parameter)});
        return *this;
    }
    AnimatorStateTransition& ExitTime(float normalized) {
        hasExitTime = true;
        exitTime = normalized;
        return *this;
    }
};

}  // namespace nh
