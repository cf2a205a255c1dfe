#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/InputMap.hpp"
#include "engine/input/InputSettings.hpp"
#include "engine/input/InputState.hpp"

namespace nh {

// Gathers raw device events between frames and, at the start of each frame,
// folds them into one InputState that every reader of the frame shares. The
// events applied at a frame start are kept (frameEvents) so a session can be
// recorded and later replayed exactly by injecting them again.
class InputSystem : public EngineSystem {
public:
    InputSystem();

    int Order() const override { return -1000; }
    void OnFrameStart() override;
    void OnFixedStep(float dt) override;

    // Queues one raw event; it takes effect at the next frame start.
    void Inject(const InputEvent& event);
    // The events folded into this frame's state, in order.
    const std::vector<InputEvent>& frameEvents() const { return frameEvents_; }
    // This frame's state.
    const InputState& state() const { return state_; }

    InputSettings settings;
    // Set by the UI: whether a screen point (pixels, y up) is over an on-screen control, for a
    // finger or (`mouse`) the mouse. A mouse press there feeds no binding, so clicking a button
    // never also fires a gun.
    std::function<bool(Vector2, bool mouse)> pointerOverUI;
    // The engine axes ("Horizontal", "Mouse X", "Fire1", ...).
    InputMap& axes() { return axes_; }
    // The virtual buttons and joystick axes fed by on-screen controls and bindings.
    InputMap& controls() { return controls_; }

    // Held / went-down / went-up bits; inside a physics step the edges are those since the
    // previous step, so a press is seen by exactly one step even when a frame has none or two.
    uint8_t KeyBits(KeyCode key);
    uint8_t MouseBits(int button);
    // Over every pad when `pad` is −1.
    uint8_t PadButtonBits(GamepadButton button, int pad = -1) const;
    // Dead-zoned value; over every pad (largest magnitude) when `pad` is −1.
    float PadAxis(GamepadAxis axis, int pad = -1) const;

    // What one binding source reads this frame.
    float SourceValue(const BindingSource& source) const;
    // Whether the source was pressed (as a button) since the last frame.
    bool SourceWentDown(const BindingSource& source) const;

    // Called by readers inside a physics step: the first call of each step takes the edges
    // gathered since the previous step.
    void SyncFixedStep();

private:
    void BeginFrame();
    void Apply(const InputEvent& e);
    void PressBits(uint8_t& bits);
    void ReleaseBits(uint8_t& bits);
    InputState::TouchSlot* ActiveTouch(int64_t device, bool fromMouse);
    void TouchBegin(int64_t device, Vector2 position, bool fromMouse);
    void TouchMove(InputState::TouchSlot& t, Vector2 position);
    void TouchEnd(int64_t device, Vector2 position, bool fromMouse);
    InputState::Gamepad* FindPad(int64_t device);
    float PadAxisOf(const InputState::Gamepad& pad, GamepadAxis axis) const;

    InputState state_;
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> frameEvents_;
    bool releaseScreen_ = false;
    bool releaseCapture_ = false;

    struct FixedEdges {
        std::array<uint8_t, kKeyCodeCount> keys{};
        std::array<uint8_t, InputState::kMouseButtons> mouse{};
    };
    FixedEdges fixedPending_;
    FixedEdges fixedVisible_;
    float fixedSyncTime_ = -1;

    InputMap axes_;
    InputMap controls_;
};

}  // namespace nh
