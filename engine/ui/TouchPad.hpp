#pragma once
#include <string>

#include "engine/ui/IDragHandler.hpp"
#include "engine/ui/IPointerDownHandler.hpp"
#include "engine/ui/IPointerUpHandler.hpp"
#include "engine/ui/OnScreenControl.hpp"

namespace nh {

// A look area: one finger dragging across it turns its motion this frame into two named
// axes ("Camera X" / "Camera Y"), 0 while it rests.
class TouchPad : public OnScreenControl, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    std::string horizontalAxis = "Camera X";
    std::string verticalAxis = "Camera Y";
    // Axis units per canvas unit of motion.
    float sensitivity = 0.1f;

    bool held() const { return pointerId_ != kNone; }
    // This frame's output.
    Vector2 value() const { return value_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void BeginPointerFrame() override { moved_ = {}; }
    void EndPointerFrame() override;
    void Release() override;

private:
    static constexpr int kNone = -1000;
    int pointerId_ = kNone;
    Vector2 moved_, value_, written_;
};

}  // namespace nh
