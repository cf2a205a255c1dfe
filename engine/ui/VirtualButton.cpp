/*
 * Keeps the ids of the pointers holding the button: the first one in sets the named button and
 * axis, and the last one out clears them.
 */
#include "engine/ui/VirtualButton.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/ui/Graphic.hpp"

namespace nh {

void VirtualButton::SetLook(bool down) {
    if (auto* g = gameObject()->GetComponent<Graphic>()) g->SetTint(down ? pressedTint : Color::white());
}

void VirtualButton::OnPointerDown(PointerEventData& e) {
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    pointers_.push_back(e.pointerId);
    if (pointers_.size() > 1) return;
    if (!buttonName.empty()) VirtualInput::SetButtonDown(buttonName);
    if (!axisName.empty()) VirtualInput::SetAxisValue(axisName, axisValue);
    SetLook(true);
}

void VirtualButton::OnPointerUp(PointerEventData& e) {
    // Only an id that pressed here counts, so a stray lift cannot let the button go.
    if (std::erase(pointers_, e.pointerId) > 0 && pointers_.empty()) LetGo();
}

void VirtualButton::Release() {
    // An unheld button stops here, so it sends no button-up and leaves the axis as it is.
    if (pointers_.empty()) return;
    pointers_.clear();
    LetGo();
}

void VirtualButton::LetGo() {
    if (!buttonName.empty()) VirtualInput::SetButtonUp(buttonName);
    if (!axisName.empty()) VirtualInput::SetAxisValue(axisName, 0);
    SetLook(false);
}

}  // namespace nh
