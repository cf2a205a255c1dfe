#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/ui/OnScreenControlLayout.hpp"

namespace nh {

// Base of the on-screen joystick, buttons and look pad: a layout (position, size, opacity)
// the player can change, kept in the progress store under "nh.ui.<controlName>.x", ".y",
// ".size" and ".opacity" (ints: canvas units, and percent for opacity).
class OnScreenControl : public Behaviour {
public:
    // Names the control in the store; empty keeps its layout out of the store.
    std::string controlName;
    // A surface for fingers only (a look area, a floating stick's zone): the mouse passes
    // through it to the game, so its button fires and it looks on its own.
    bool fingersOnly = false;

    OnScreenControlLayout layout() const;
    void ApplyLayout(const OnScreenControlLayout& layout);
    // Reads the stored layout; false (layout unchanged) when none is stored or the store is closed.
    bool LoadLayout();
    // Writes the layout to the store (flushed with the store's next save).
    void SaveLayout() const;
    // Back to the scene's layout, and the stored one forgotten.
    void ResetLayout();

    // Called by the UI system around each frame's pointer events.
    virtual void BeginPointerFrame() {}
    virtual void EndPointerFrame() {}
    // Lets go of whatever the control holds (its object was hidden or the control switched off).
    virtual void Release() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Takes the authored layout and the stored one; the UI system does it before the control's first pointer.
    void InitialiseLayout();
    bool layoutInitialised() const { return initialised_; }
    float canvasScale() const;

protected:
    // Feeds `value` to two virtual axes (an empty name is skipped), only when it differs from
    // `written`, the value last fed, so a resting control leaves the axes to other sources.
    static void WriteAxes(Vector2 value, Vector2& written, const std::string& horizontalAxis,
                          const std::string& verticalAxis);

private:
    std::string Key(const char* field) const;
    OnScreenControlLayout default_;
    bool initialised_ = false;
};

}  // namespace nh
