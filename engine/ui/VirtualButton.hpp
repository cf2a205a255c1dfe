#pragma once
#include <string>
#include <vector>

#include "engine/render/Color.hpp"
#include "engine/ui/IPointerDownHandler.hpp"
#include "engine/ui/IPointerUpHandler.hpp"
#include "engine/ui/OnScreenControl.hpp"

namespace nh {

// An on-screen button of the virtual-button layer: its named button is down while any
// pointer holds it. It may also hold a named axis at `axisValue` (the "Up/Down" kind).
class VirtualButton : public OnScreenControl, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string buttonName;
    std::string axisName;
    float axisValue = 1;
    // Multiplies the object's graphic while held.
    Color pressedTint{0.7f, 0.7f, 0.7f, 1};

    bool held() const { return !pointers_.empty(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void Release() override;

private:
    void SetLook(bool down);
    void LetGo();
    std::vector<int> pointers_;
};

}  // namespace nh
