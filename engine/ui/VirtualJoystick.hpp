#pragma once
#include <string>

#include "engine/core/Object.hpp"
#include "engine/ui/IDragHandler.hpp"
#include "engine/ui/IPointerDownHandler.hpp"
#include "engine/ui/IPointerUpHandler.hpp"
#include "engine/ui/OnScreenControl.hpp"
#include "engine/ui/RectTransform.hpp"

namespace nh {

// A thumb stick on the screen. Its object is the zone that takes the thumb; with `floating`
// the base jumps to where the thumb lands. The output is the thumb's offset from the base
// over `radius`, kept inside the unit circle, with a dead zone; it feeds two named axes of
// the virtual-control layer and returns to 0 (and the base to its place) on release.
class VirtualJoystick : public OnScreenControl,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IPointerUpHandler {
public:
    std::string horizontalAxis = "HorizontalJoystick";
    std::string verticalAxis = "VerticalJoystick";
    // The ring that moves to the thumb, and the knob inside it (children of the zone).
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    // Thumb travel for full output, canvas units.
    float radius = 60;
    // Output magnitude (0..1) read as rest; above it the output rises from 0 again.
    float deadZone = 0.1f;
    bool floating = true;

    // The output now: x right, y up, magnitude at most 1.
    Vector2 value() const { return value_; }
    bool held() const { return pointerId_ != kNone; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void EndPointerFrame() override;
    void Release() override;

private:
    static constexpr int kNone = -1000;
    void Follow(Vector2 screenPoint);
    Vector2 BaseCentre() const;
    int pointerId_ = kNone;
    Vector2 value_, written_;
    Vector2 restPosition_;
    bool restKnown_ = false;
};

}  // namespace nh
