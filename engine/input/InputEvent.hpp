#pragma once
#include <cstdint>

#include "engine/input/GamepadAxis.hpp"
#include "engine/input/GamepadButton.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/math/Vector2.hpp"

namespace nh {

enum class InputEventType : uint8_t {
    KeyDown,
    KeyUp,
    MouseButtonDown,
    MouseButtonUp,
    MouseMove,
    MouseWheel,
    TouchBegan,
    TouchMoved,
    TouchEnded,
    GamepadAdded,
    GamepadRemoved,
    GamepadButtonDown,
    GamepadButtonUp,
    GamepadAxisMotion,
    // The window lost focus or the app went to the background: everything held is let go.
    ReleaseAll,
};

// One raw device event, free of any platform type, so a frame's input can be
// recorded and replayed exactly. Positions are pixels from the bottom-left
// corner of the window.
struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    // KeyCode, mouse button (0 left, 1 right, 2 middle), GamepadButton or GamepadAxis.
    uint16_t code = 0;
    // Touch finger or gamepad instance, as the platform numbers them.
    int64_t device = 0;
    // Pointer position; for a wheel the scroll amount; for an axis the value in x.
    Vector2 position;
    // Mouse motion in pixels, y up.
    Vector2 delta;
    bool operator==(const InputEvent&) const = default;

    static InputEvent Make(InputEventType type, uint16_t code = 0, int64_t device = 0, Vector2 position = {},
                           Vector2 delta = {}) {
        InputEvent e;
        e.type = type;
        e.code = code;
        e.device = device;
        e.position = position;
        e.delta = delta;
        return e;
    }
    static InputEvent Key(KeyCode key, bool down) {
        return Make(down ? InputEventType::KeyDown : InputEventType::KeyUp, uint16_t(key));
    }
    static InputEvent MouseButton(int button, bool down, Vector2 position) {
        return Make(down ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp, uint16_t(button),
                    0, position);
    }
    static InputEvent MouseMove(Vector2 position, Vector2 delta) {
        return Make(InputEventType::MouseMove, 0, 0, position, delta);
    }
    static InputEvent MouseWheel(Vector2 amount) { return Make(InputEventType::MouseWheel, 0, 0, amount); }
    static InputEvent TouchBegan(int64_t finger, Vector2 position) {
        return Make(InputEventType::TouchBegan, 0, finger, position);
    }
    static InputEvent TouchMoved(int64_t finger, Vector2 position) {
        return Make(InputEventType::TouchMoved, 0, finger, position);
    }
    static InputEvent TouchEnded(int64_t finger, Vector2 position) {
        return Make(InputEventType::TouchEnded, 0, finger, position);
    }
    static InputEvent GamepadAdded(int64_t pad) { return Make(InputEventType::GamepadAdded, 0, pad); }
    static InputEvent GamepadRemoved(int64_t pad) { return Make(InputEventType::GamepadRemoved, 0, pad); }
    static InputEvent PadButton(int64_t pad, GamepadButton b, bool down) {
        return Make(down ? InputEventType::GamepadButtonDown : InputEventType::GamepadButtonUp, uint16_t(b),
                    pad);
    }
    static InputEvent PadAxis(int64_t pad, GamepadAxis a, float value) {
        return Make(InputEventType::GamepadAxisMotion, uint16_t(a), pad, {value, 0});
    }
    static InputEvent ReleaseAll() { return Make(InputEventType::ReleaseAll); }
};

}  // namespace nh
