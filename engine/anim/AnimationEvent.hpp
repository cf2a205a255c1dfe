#pragma once
#include <string>

#include "engine/core/MessageArg.hpp"

namespace nh {

// A call made by a playing clip when its time passes `time` (seconds of clip time):
// the message `functionName` is sent to the animated object's behaviours.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    MessageArg parameter;
};

}  // namespace nh
