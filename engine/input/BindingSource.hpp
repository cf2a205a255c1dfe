#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/GamepadAxis.hpp"
#include "engine/input/GamepadButton.hpp"
#include "engine/input/KeyCode.hpp"

namespace nh {

enum class BindingKind : uint8_t {
    Key,                 // 1 while held
    KeyPair,             // −1 for the first key, +1 for the second, 0 for both or none
    MouseButton,         // 1 while held
    MouseAxis,           // motion this frame
    GamepadButton,       // 1 while held on any pad
    GamepadButtonPair,   // like KeyPair
    GamepadAxis,         // the dead-zoned value
    GamepadAxisDigital,  // 1 when the value reaches the press point, else 0
};

enum class MouseAxis : uint8_t { X, Y, Wheel };

// One device control that feeds a named button or axis. Its compact text form:
// "k:W", "k:S/W" (negative/positive), "m:0", "ma:X", "gb:A", "gb:DpadDown/DpadUp",
// "ga:LeftX", "gd:RightTrigger"; a '-' after the colon inverts it ("ga:-LeftY").
struct BindingSource {
    BindingKind kind = BindingKind::Key;
    uint16_t code = 0;   // the control; for a pair, its negative side
    uint16_t code2 = 0;  // the positive side of a pair
    bool invert = false;
    bool operator==(const BindingSource&) const = default;

    static BindingSource Key(KeyCode k) { return {BindingKind::Key, uint16_t(k)}; }
    static BindingSource Keys(KeyCode negative, KeyCode positive) {
        return {BindingKind::KeyPair, uint16_t(negative), uint16_t(positive)};
    }
    static BindingSource Mouse(int button) { return {BindingKind::MouseButton, uint16_t(button)}; }
    static BindingSource Mouse(MouseAxis a, bool invert = false) {
        return {BindingKind::MouseAxis, uint16_t(a), 0, invert};
    }
    static BindingSource Pad(GamepadButton b) { return {BindingKind::GamepadButton, uint16_t(b)}; }
    static BindingSource Pads(GamepadButton negative, GamepadButton positive) {
        return {BindingKind::GamepadButtonPair, uint16_t(negative), uint16_t(positive)};
    }
    static BindingSource Pad(GamepadAxis a, bool invert = false) {
        return {BindingKind::GamepadAxis, uint16_t(a), 0, invert};
    }
    static BindingSource PadDigital(GamepadAxis a, bool invert = false) {
        return {BindingKind::GamepadAxisDigital, uint16_t(a), 0, invert};
    }

    // Whether the source only ever reads −1, 0 or 1 (keyboard-style smoothing applies to these).
    bool digital() const { return kind != BindingKind::MouseAxis && kind != BindingKind::GamepadAxis; }
    bool usesGamepad() const {
        return kind == BindingKind::GamepadButton || kind == BindingKind::GamepadButtonPair ||
               kind == BindingKind::GamepadAxis || kind == BindingKind::GamepadAxisDigital;
    }

    std::string ToString() const;
    // Nothing when the text names no control.
    static std::optional<BindingSource> Parse(std::string_view text);
};

}  // namespace nh
