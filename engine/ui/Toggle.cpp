/*
 * Keeps the on/off state and the check graphic in step, with clicks going through SetIsOn so that
 * listeners hear real changes alone.
 */
#include "engine/ui/Toggle.hpp"

namespace nh {

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (Graphic* g = graphic.get()) g->SetEnabled(on);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::UpdateVisuals(float dt) {
    // Catches a graphic assigned or switched after the last state change.
    if (Graphic* g = graphic.get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
    Selectable::UpdateVisuals(dt);
}

}  // namespace nh
