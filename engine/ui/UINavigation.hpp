#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UIEvent.hpp"

namespace nh {

class UISystem;

// Marks a panel whose back action the Cancel input (Escape, pad B) runs. The panel enabled
// last among those shown gets it.
class NavigationCancel : public Behaviour {
public:
    UIEvent<> onCancel;

    void OnEnable() override;
    void OnDisable() override;
    // Frame it was last enabled, to find the newest panel.
    uint64_t enabledSeq() const { return seq_; }

private:
    uint64_t seq_ = 0;
};

// Keyboard and gamepad focus over the UI: arrows, Tab, the d-pad or the left stick move the
// focus to the nearest reachable control in that direction (one not covered by a panel
// above it), Submit presses it, left and right change a focused slider, and Cancel runs the
// newest NavigationCancel. A frame is drawn round the focused control while keys or a pad
// are in use; a touch or a click hides it.
class UINavigation {
public:
    void Update(UISystem& ui);

    Selectable* focused() const { return focused_.get(); }
    void SetFocus(Selectable* s);
    // The frame is shown: the last input came from keys or a pad.
    bool showFocus() const { return showFocus_ && focused_; }
    // Frame number of the last Cancel the UI used, so play controls on the same key can stand aside.
    int lastCancelFrame() const { return lastCancelFrame_; }

    // Moves the focus by one step; (0, 1) is up. Returns whether it moved.
    bool Move(UISystem& ui, Vector2 direction);
    // The controls that can take the focus now, in reading order (top to bottom, left to right).
    std::vector<Selectable*> Reachable(UISystem& ui) const;

private:
    void Submit();
    bool Cancel();
    void Step(UISystem& ui, int delta);
    // Where the focus lands when nothing holds it: a preferred control, else the first.
    static Selectable* First(const std::vector<Selectable*>& all);
    Ref<Selectable> focused_;
    bool showFocus_ = false;
    Vector2 stickHeld_;
    float stickRepeat_ = 0;
    int lastCancelFrame_ = -1;
};

}  // namespace nh
