#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/ColorBlock.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/IPointerDownHandler.hpp"
#include "engine/ui/IPointerEnterHandler.hpp"
#include "engine/ui/IPointerExitHandler.hpp"
#include "engine/ui/IPointerUpHandler.hpp"

namespace nh {

enum class SelectionTransition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// A control that reacts to pointers: the base of Button, Slider and Toggle. It tints its
// target graphic by state (normal, highlighted under the mouse, pressed, disabled).
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    // A control that is not interactable ignores pointers and shows its disabled look.
    bool interactable = true;
    // Takes the keyboard and pad focus first when nothing holds it (a screen's main action).
    bool preferredFocus = false;
    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by state; when unset, the Graphic on the same object.
    Ref<Graphic> targetGraphic;

    // Interactable, enabled, active, and allowed by every CanvasGroup above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // A pointer pressed on it is still down.
    bool isPressed() const { return !down_.empty(); }
    bool isPointerInside() const { return !inside_.empty(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    // Once per frame before the canvases are drawn; `dt` in real seconds.
    virtual void UpdateVisuals(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    Graphic* ResolvedGraphic() const;
    std::vector<int> down_, inside_;  // pointer ids

private:
    Color currentTint_ = Color::white();
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    float fadeTime_ = 0;
    bool tintStarted_ = false;
};

}  // namespace nh
