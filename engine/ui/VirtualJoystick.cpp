/*
 * Turns one finger's position into a stick value. The press claims the finger and may shift the
 * base, Follow places the knob and computes the output, and EndPointerFrame passes it to the axes;
 * Release resets the stick and writes the axes at once.
 */
#include "engine/ui/VirtualJoystick.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"

namespace nh {

Vector2 VirtualJoystick::BaseCentre() const {
    RectTransform* base = background.get();
    Rect r = base ? base->screenRect() : RectTransform::Of(gameObject())->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

void VirtualJoystick::OnPointerDown(PointerEventData& e) {
    if (held()) return;  // a second finger on the zone does not steal the stick
    pointerId_ = e.pointerId;
    e.useDragThreshold = false;
    if (RectTransform* base = background.get(); base && floating) {
        if (!restKnown_) {
            // Saved on the first floating press only, before the base moves, so every release
            // returns it to the same place.
            restPosition_ = base->anchoredPosition;
            restKnown_ = true;
        }
        base->anchoredPosition += (e.position - BaseCentre()) / canvasScale();
    }
    Follow(e.position);
}

void VirtualJoystick::OnDrag(PointerEventData& e) {
    if (e.pointerId == pointerId_) Follow(e.position);
}

void VirtualJoystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId == pointerId_) Release();
}

void VirtualJoystick::Follow(Vector2 p) {
    const float scale = canvasScale();
    Vector2 offset = (p - BaseCentre()) / scale;  // canvas units
    Vector2 v = radius > 0 ? Vector2::ClampMagnitude(offset / radius, 1) : Vector2{};
    if (RectTransform* knob = handle.get()) knob->anchoredPosition = v * radius;
    float m = v.magnitude();
    float dz = std::clamp(deadZone, 0.0f, 0.99f);
    // Rescales so the output rises from 0 at the dead zone's edge: with dz 0.1, m 0.55 gives 0.45
    // / 0.9 = 0.5. The first branch also keeps m = 0 out of the division.
    value_ = m <= dz ? Vector2{} : v * ((m - dz) / (1 - dz) / m);
}

void VirtualJoystick::Release() {
    pointerId_ = kNone;
    value_ = {};
    if (RectTransform* knob = handle.get()) knob->anchoredPosition = {};
    if (RectTransform* base = background.get(); base && restKnown_) base->anchoredPosition = restPosition_;
    EndPointerFrame();
}

void VirtualJoystick::EndPointerFrame() { WriteAxes(value_, written_, horizontalAxis, verticalAxis); }

}  // namespace nh
