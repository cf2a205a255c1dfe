#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/input/GamepadAxis.hpp"
#include "engine/input/GamepadButton.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/input/Touch.hpp"
#include "engine/math/Vector2.hpp"

namespace nh {

// Of two readings of one control, the one pushed further (ties keep the first).
inline float LargerMagnitude(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Per-button bits of one frame.
enum InputButtonBit : uint8_t { kInputHeld = 1, kInputWentDown = 2, kInputWentUp = 4 };

// Everything the devices said, as of the start of one frame: plain data, so a
// frame's input can be copied, compared and rebuilt from its events.
struct InputState {
    static constexpr int kMouseButtons = 5;
    static constexpr int kMaxTouches = 10;
    static constexpr int kMaxGamepads = 4;

    struct TouchSlot {
        Touch touch;
        int64_t device = 0;  // the platform's finger number
        bool fromMouse = false;
        bool drivesMouse = false;
        // Lifted in the frame it began: reported as Began now and Ended next frame.
        bool endPending = false;
        bool operator==(const TouchSlot&) const = default;
    };
    struct Gamepad {
        int64_t device = 0;
        std::array<uint8_t, kGamepadButtonCount> buttons{};
        std::array<float, kGamepadAxisCount> axes{};  // raw, before dead zones
        bool operator==(const Gamepad&) const = default;
    };

    std::array<uint8_t, kKeyCodeCount> keys{};
    std::array<uint8_t, kMouseButtons> mouseButtons{};
    Vector2 mousePosition;
    Vector2 mouseDelta;
    Vector2 scrollDelta;
    // A mouse press that landed on an on-screen control belongs to the UI until released:
    // the mouse bindings read nothing meanwhile.
    bool mouseCapturedByUI = false;
    std::array<TouchSlot, kMaxTouches> touches{};
    int touchCount = 0;
    std::array<Gamepad, kMaxGamepads> gamepads{};
    int gamepadCount = 0;

    bool operator==(const InputState&) const = default;
};

}  // namespace nh
