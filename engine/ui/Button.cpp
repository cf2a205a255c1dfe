/*
 * Passes pointer clicks on to onClick while the button is interactable.
 */
#include "engine/ui/Button.hpp"

namespace nh {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace nh
