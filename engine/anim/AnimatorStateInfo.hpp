#pragma once
#include <string>
#include <string_view>

namespace nh {

// What a layer is playing. `normalizedTime` counts loops in its integer part.
struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    // Seconds of one cycle.
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

}  // namespace nh
