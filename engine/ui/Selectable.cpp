/*
 * Pointer handlers keep two lists of pointer ids, one for presses and one for hovering, and the
 * visual state is derived from them whenever it is asked for rather than stored. UpdateVisuals
 * fades the graphic's tint towards the colour of that state. Registration with UISystem follows
 * enabling and disabling, and disabling also forgets the pointers.
 */
#include "engine/ui/Selectable.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {

namespace {
void Remove(std::vector<int>& v, int id) { std::erase(v, id); }
void Add(std::vector<int>& v, int id) {
    if (std::find(v.begin(), v.end(), id) == v.end()) v.push_back(id);
}
}  // namespace

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::Of(gameObject()).interactable;
}

// The order is the priority: a disabled control never looks pressed, and a press hides the
// highlight.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPressed()) return SelectionState::Pressed;
    if (isPointerInside()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (IsInteractable()) Add(down_, e.pointerId);
}
// Not gated by IsInteractable, so a control disabled during a press still lets go of the pointer.
void Selectable::OnPointerUp(PointerEventData& e) { Remove(down_, e.pointerId); }
void Selectable::OnPointerEnter(PointerEventData& e) {
    // Only the mouse hovers; a finger is "inside" only while it presses.
    if (e.pointerId < 0) Add(inside_, e.pointerId);
}
void Selectable::OnPointerExit(PointerEventData& e) { Remove(inside_, e.pointerId); }

Graphic* Selectable::ResolvedGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject()->GetComponent<Graphic>();
}

void Selectable::UpdateVisuals(float dt) {
    Graphic* g = ResolvedGraphic();
    if (!g || transition != SelectionTransition::ColorTint) return;
    Color target = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal: target = colors.normalColor; break;
        case SelectionState::Highlighted: target = colors.highlightedColor; break;
        case SelectionState::Pressed: target = colors.pressedColor; break;
        case SelectionState::Disabled: target = colors.disabledColor; break;
    }
    // Multiplied before the comparison below, so changing the multiplier also starts a fade.
    target = target * colors.colorMultiplier;
    // The first update after enabling snaps to the colour instead of fading from a stale one.
    // Setting fadeTime_ to the full duration makes the step below treat the fade as finished.
    if (!tintStarted_ || colors.fadeDuration <= 0) {
        tintStarted_ = true;
        currentTint_ = fadeFrom_ = fadeTo_ = target;
        fadeTime_ = colors.fadeDuration;
    } else if (!(target == fadeTo_)) {
        // Start from the tint on show, so a state change in mid-fade causes no jump.
        fadeFrom_ = currentTint_;
        fadeTo_ = target;
        fadeTime_ = 0;
    }
    if (fadeTime_ < colors.fadeDuration) {
        fadeTime_ += dt;
        currentTint_ = Color::Lerp(fadeFrom_, fadeTo_, fadeTime_ / colors.fadeDuration);
    } else {
        currentTint_ = fadeTo_;
    }
    g->SetTint(currentTint_);
}

void Selectable::Awake() { RectTransform::Of(gameObject()); }

void Selectable::OnEnable() { Engine::Get().System<UISystem>().Register(this); }

void Selectable::OnDisable() {
    // A pointer held when the control is disabled must not count as pressed or inside when it is
    // enabled again.
    down_.clear();
    inside_.clear();
    tintStarted_ = false;
    if (auto* ui = Engine::Get().FindSystem<UISystem>()) ui->Unregister(this);
}

}  // namespace nh
