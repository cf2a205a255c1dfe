#pragma once
#include "engine/math/Vector2.hpp"

namespace nh {

// Where an on-screen control sits and how it looks, as a settings screen edits it.
struct OnScreenControlLayout {
    // The control's anchored position, canvas units.
    Vector2 position;
    // The control's width, canvas units (its height follows, keeping the shape).
    float size = 100;
    // 0 invisible to 1 opaque.
    float opacity = 1;
    bool operator==(const OnScreenControlLayout&) const = default;
};

}  // namespace nh
