/*
 * Sums the holding finger's drag between BeginPointerFrame and EndPointerFrame, then writes the
 * scaled total to two named axes.
 */
#include "engine/ui/TouchPad.hpp"

namespace nh {

void TouchPad::OnPointerDown(PointerEventData& e) {
    // A second finger is ignored until the first lifts.
    if (held()) return;
    pointerId_ = e.pointerId;
    e.useDragThreshold = false;
}

void TouchPad::OnDrag(PointerEventData& e) {
    if (e.pointerId == pointerId_) moved_ += e.delta / canvasScale();
}

void TouchPad::OnPointerUp(PointerEventData& e) {
    if (e.pointerId == pointerId_) pointerId_ = kNone;
}

void TouchPad::EndPointerFrame() {
    value_ = moved_ * sensitivity;
    WriteAxes(value_, written_, horizontalAxis, verticalAxis);
}

void TouchPad::Release() {
    pointerId_ = kNone;
    // Cleared first, so EndPointerFrame computes a zero value.
    moved_ = {};
    EndPointerFrame();
}

}  // namespace nh
