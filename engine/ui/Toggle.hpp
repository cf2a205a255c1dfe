#pragma once
#include "engine/ui/IPointerClickHandler.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UIEvent.hpp"

namespace nh {

// An on/off switch: a click flips it; `graphic` (the check mark) is shown while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // onValueChanged runs when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& eventData) override;
    void UpdateVisuals(float dt) override;

private:
    bool isOn_ = true;
};

}  // namespace nh
