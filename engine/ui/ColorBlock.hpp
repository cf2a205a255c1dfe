#pragma once
#include "engine/render/Color.hpp"

namespace nh {

// The tints a Selectable gives its graphic in each state.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    // Seconds of real time to blend from one tint to the next.
    float fadeDuration = 0.1f;
};

}  // namespace nh
