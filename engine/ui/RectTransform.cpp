/*
 * Rectangles are worked out on demand by climbing the Transform chain. screenRect gets the
 * enclosing rectangle from ParentRect, which calls screenRect on the nearest ancestor that has a
 * RectTransform, until a root canvas or the full screen ends the recursion; RectIn then places
 * this object inside it. Nothing is cached, so the setters just write layout fields, and each
 * query costs a walk up the hierarchy.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace nh {

// Moves the lower-left corner and keeps the upper-right one in place. With size 100, pivot 0.5 and
// position 0, offsetMin is -50; setting -30 gives d = 20, size 80 and position 10, so offsetMax is
// still 50.
void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 d = value - offsetMin();
    sizeDelta -= d;
    anchoredPosition += Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
    // Read the old offset before changing either field, because it is derived from both.
    Vector2 d = value - offsetMax();
    sizeDelta += d;
    anchoredPosition += Vector2{d.x * pivot.x, d.y * pivot.y};
}

void RectTransform::SetAnchor(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt) {
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    // The anchors span the whole parent, so the inset comes off twice: a 400-unit parent with
    // inset 10 leaves 380.
    sizeDelta = {-2 * inset, -2 * inset};
}

Rect RectTransform::RectIn(const Rect& parent, float scale) const {
    Vector3 ls = transform() ? transform()->localScale() : Vector3{1, 1, 1};
    auto axis = [&](float pMin, float pSize, float aMin, float aMax, float piv, float delta, float pos, float s,
                    float& outMin, float& outSize) {
        float size = (aMax - aMin) * pSize + delta * scale;
        // The pivot is placed before local scale is applied, so scaling leaves it fixed. For a
        // parent from 0 to 200, anchors and pivot 0.5, delta 100, scale 2 and local scale 0.5, the
        // pivot is at 100, the size drops from 200 to 100 and the minimum is 50.
        float pivotPos = pMin + (aMin + (aMax - aMin) * piv) * pSize + pos * scale;
        size *= s;
        outMin = pivotPos - piv * size;
        outSize = size;
    };
    Rect r;
    axis(parent.x, parent.width, anchorMin.x, anchorMax.x, pivot.x, sizeDelta.x, anchoredPosition.x, ls.x, r.x,
         r.width);
    axis(parent.y, parent.height, anchorMin.y, anchorMax.y, pivot.y, sizeDelta.y, anchoredPosition.y, ls.y, r.y,
         r.height);
    return r;
}

// When it returns false, out and scale are untouched, so screenRect's initial scale of 1 stands.
bool RectTransform::ParentRect(Rect& out, float& scale) const {
    // Objects in between without a RectTransform pass their parent's rectangle through.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) {
            out = rt->screenRect();
            Canvas* c = rt->canvas();
            scale = c ? c->scaleFactor() : 1;
            return true;
        }
    }
    return false;
}

Rect RectTransform::screenRect() const {
    // A root canvas ignores its own anchors and size; a nested canvas is laid out like any other
    // object.
    if (auto* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->pixelRect();
    Rect parent;
    float scale = 1;
    // Not under a canvas: place it on the full screen at one pixel per unit.
    if (!ParentRect(parent, scale)) parent = Canvas::ScreenPixelRect();
    return RectIn(parent, scale);
}

Rect RectTransform::rect() const {
    Rect r = screenRect();
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1;
    return {r.x / s, r.y / s, r.width / s, r.height / s};
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

}  // namespace nh
