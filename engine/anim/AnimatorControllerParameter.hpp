#pragma once
#include <string>

namespace nh {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

// A named value that an animator's transitions and blend trees read.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

}  // namespace nh
