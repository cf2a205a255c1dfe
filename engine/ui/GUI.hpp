#pragma once
#include <string_view>

#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"

namespace nh {

// The immediate-mode GUI for OnGUI, drawn with Dear ImGui. Rectangles are pixels from the
// top-left corner of the screen (inside a scroll view, in the view's content coordinates).
// Outside OnGUI the calls do nothing and return their defaults.
class GUI {
public:
    static void Label(const Rect& position, std::string_view text);
    // True in the frame the button is released over after being pressed.
    static bool Button(const Rect& position, std::string_view text);
    // The value after this frame's dragging, within [min, max] (either order).
    static float HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue);
    static void Box(const Rect& position, std::string_view text);
    // A scrolling area at `position` showing `viewRect` (content coordinates); returns the scroll
    // position after this frame's wheel, scroll bar or drag. Close it with EndScrollView.
    static Vector2 BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect);
    static void EndScrollView();
};

}  // namespace nh
