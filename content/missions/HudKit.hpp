#pragma once
#include <string>

#include "engine/math/Vector2.hpp"
#include "engine/render/Color.hpp"
#include "engine/ui/Text.hpp"

namespace nh {

class GameObject;
class Image;
class Transform;

// The pieces every screen of the game is laid out from, in play and in the menus: the neon
// palette, anchored nodes, rounded panels and shadowed labels.
namespace HudKit {

inline const Color kNeon = Color::FromBytes(255, 60, 170);
inline const Color kCyan = Color::FromBytes(40, 220, 255);
// Secondary buttons: lighter than the cards they sit on.
inline const Color kSecondary{0.22f, 0.18f, 0.34f, 0.95f};

// A UI node anchored in its parent at `anchor` (0..1), offset `pos`, sized `size` (units).
GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size);
// A rounded, sliced panel of `colour` on `go`.
Image* Panel(GameObject* go, const Color& colour, int radius = 18);
// A text node with one drop shadow: readable over the city at an eighth of an outline's drawing.
Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& s, int fontSize, TextAnchor align = TextAnchor::MiddleCenter,
            const Color& colour = Color::white());

}  // namespace HudKit

}  // namespace nh
