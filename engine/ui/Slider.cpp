/*
 * Pointer positions become a fraction of the track, the fraction becomes a value, and the value
 * drives the anchors of the fill and handle. Pointer input goes through SetNormalizedValue to
 * SetValue, the one place that raises onValueChanged. UpdateVisuals then writes the anchors and
 * lets the base class tint.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"

namespace nh {

float Slider::Clamp(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN passes through std::clamp unchanged, so it is replaced by the low end first.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

void Slider::SetValue(float v) {
    float nv = Clamp(v);
    // Compared after clamping, so dragging on past an end raises no further events.
    if (nv == value_) return;
    value_ = nv;
    // Zero time moves the anchors without advancing the colour fade, and listeners run after the
    // value and layout are current.
    UpdateVisuals(0);
    onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A reversed range still works: min 10, max 0 and value 8 give -2 /
    // -10 = 0.2.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetFromPointer(const PointerEventData& e) {
    // The track is the parent of the fill (or of the handle), else the slider itself.
    RectTransform* track = nullptr;
    // The parent is measured because the part's own rectangle moves with the value.
    for (RectTransform* part : {fillRect.get(), handleRect.get()})
        if (part && part->transform()->parent())
            if ((track = part->transform()->parent()->gameObject()->GetComponent<RectTransform>())) break;
    if (!track) track = RectTransform::Of(gameObject());
    Rect r = track->screenRect();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    float t = horizontal ? (r.width > 0 ? (e.position.x - r.x) / r.width : 0)
                         : (r.height > 0 ? (e.position.y - r.y) / r.height : 0);
    // On a right-to-left track at x 100, width 200, a pointer at 150 gives 0.25 and then 0.75.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    e.useDragThreshold = false;
    SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    // A press refused by OnPointerDown leaves no id, so its drag is ignored too.
    if (IsInteractable() && isPressed()) SetFromPointer(e);
}

void Slider::UpdateVisuals(float dt) {
    // The range fields are public and may have changed since the last frame; this correction
    // raises no event.
    value_ = Clamp(value_);
    float t = normalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto set = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* f = fillRect.get()) {
        set(f->anchorMin, reverse ? 1 - t : 0);
        set(f->anchorMax, reverse ? 1 : t);
        (axis == 0 ? f->anchorMin.y : f->anchorMin.x) = 0;
        (axis == 0 ? f->anchorMax.y : f->anchorMax.x) = 1;
    }
    if (RectTransform* h = handleRect.get()) {
        // Both anchors share one point along the axis, so the handle's length there comes from its
        // sizeDelta alone.
        float at = reverse ? 1 - t : t;
        set(h->anchorMin, at);
        set(h->anchorMax, at);
        (axis == 0 ? h->anchorMin.y : h->anchorMin.x) = 0;
        (axis == 0 ? h->anchorMax.y : h->anchorMax.x) = 1;
    }
    Selectable::UpdateVisuals(dt);
}

}  // namespace nh
