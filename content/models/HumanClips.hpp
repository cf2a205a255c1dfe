#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"

namespace nh {

// The keyframed clips of the human figure (HumanFigure bones), built once and
// shared. Angles are offsets from the rest pose (standing straight, arms down).
class HumanClips {
public:
    // Names of every clip, in contact-sheet order.
    static const std::vector<std::string>& Names();
    // The clip of that name; null (and a log line) when there is none.
    static std::shared_ptr<const AnimationClip> Get(std::string_view name);
    static std::vector<std::shared_ptr<const AnimationClip>> All();
    // Walk and run with "LeftFoot"/"RightFoot" events as each foot lands.
    static std::shared_ptr<const AnimationClip> WalkWithFootsteps();
    static std::shared_ptr<const AnimationClip> RunWithFootsteps();
};

}  // namespace nh
