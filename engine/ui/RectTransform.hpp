#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"

namespace nh {

class Canvas;
class GameObject;

// The rectangle of a UI object inside its parent's rectangle. Lives beside the object's
// Transform; the parent chain is the Transform's. Anchors and pivot are fractions of the
// parent (0, 0 bottom-left, 1, 1 top-right); sizes and positions are canvas units, which the
// canvas scales to pixels. The object's local scale (x, y) scales the rectangle about its pivot.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    // Size beyond the span of the anchors, canvas units.
    Vector2 sizeDelta{100, 100};
    // The pivot's offset from the anchors' reference point, canvas units.
    Vector2 anchoredPosition{0, 0};

    // The lower-left and upper-right corners' offsets from their anchors, canvas units.
    Vector2 offsetMin() const { return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
    Vector2 offsetMax() const {
        return anchoredPosition + Vector2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
    }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    // Anchors at one point of the parent with a fixed size.
    void SetAnchor(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt = {0.5f, 0.5f});
    // Fills the parent, inset by `inset` canvas units on every side.
    void Stretch(float inset = 0);

    // Where the object is on screen now: pixels from the bottom-left corner of the screen.
    // Computed from the parents and the canvas each call, so it is right right after a change.
    Rect screenRect() const;
    // The rectangle in canvas units (pixels divided by the canvas scale), bottom-left origin.
    Rect rect() const;

    // The nearest Canvas at or above this object.
    Canvas* canvas() const;
    // This rectangle inside `parent` (pixels) at `scale` pixels per canvas unit.
    Rect RectIn(const Rect& parent, float scale) const;

    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject* go);

private:
    bool ParentRect(Rect& out, float& scale) const;
};

}  // namespace nh
