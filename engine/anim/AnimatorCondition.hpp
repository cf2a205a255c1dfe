#pragma once
#include <string>

namespace nh {

// If/IfNot test a bool (If also tests a trigger); the others compare a float or int with `threshold`.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    std::string parameter;
};

}  // namespace nh
