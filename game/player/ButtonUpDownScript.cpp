/*
 * Sets the shared fire flag on press and clears it on release; vehicle guns poll it.
 */
#include "game/player/ButtonUpDownScript.hpp"

#include "game/player/Gun.hpp"

namespace nh {

ButtonUpDownScript::~ButtonUpDownScript() = default;

void ButtonUpDownScript::OnPointerDown(PointerEventData&) { Gun::isFire = true; }

void ButtonUpDownScript::OnPointerUp(PointerEventData&) { Gun::isFire = false; }

}  // namespace nh
