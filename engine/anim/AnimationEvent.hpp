#pragma once
#include <string>
#include <vector>

#include "engine/core/MessageArg.hpp"

namespace nh {

// A call made by a playing clip when its time passes `time` (seconds of clip time):
// the message `functionName` is sent to the animated object's behaviours.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    MessageArg parameter;
};

class GameObject;

// Sends each event to `target`'s behaviours (stops if the target goes away) and clears `events`;
// an event nobody handles is logged once.
void SendAnimationEvents(GameObject* target, std::vector<const AnimationEvent*>& events);

}  // namespace nh
