#pragma once
#include "engine/math/Vector2.hpp"

namespace nh {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame.
struct Touch {
    // Stable while the finger stays down; the lowest free number is given to a new finger.
    int fingerId = 0;
    // Pixels from the bottom-left corner of the window.
    Vector2 position;
    // Pixels moved since the last frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    bool operator==(const Touch&) const = default;
};

}  // namespace nh
