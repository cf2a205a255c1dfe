/*
 * Numbers the buttons of a pad and maps those numbers to names and back. A button's value is also
 * its index in the name table, so both lookups depend on the enum and the table keeping the same
 * order. The names are what binding text holds after "gb:", so renaming one makes older text fail
 * to parse.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace nh {

// Buttons of a standard game controller, in the layout of an Xbox pad.
enum class GamepadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    // Not a button but the number of them, 15; Input::FirstGamepadButtonDown returns it for
    // "none". It must stay last.
    Count
};

constexpr int kGamepadButtonCount = int(GamepadButton::Count);

// In enum order. The array takes its size from Count, so a button added without a string here
// compiles but leaves an empty name at the end.
inline constexpr std::array<std::string_view, kGamepadButtonCount> kGamepadButtonNames = {"A",
                                                                                          "B",
                                                                                          "X",
                                                                                          "Y",
                                                                                          "Back",
                                                                                          "Guide",
                                                                                          "Start",
                                                                                          "LeftStick",
                                                                                          "RightStick",
                                                                                          "LeftShoulder",
                                                                                          "RightShoulder",
                                                                                          "DpadUp",
                                                                                          "DpadDown",
                                                                                          "DpadLeft",
                                                                                          "DpadRight"};

constexpr std::string_view GamepadButtonName(GamepadButton b) {
    // Count itself, or a larger value cast from a stored code, gives "?" instead of reading past
    // the table.
    return int(b) < kGamepadButtonCount ? kGamepadButtonNames[int(b)] : std::string_view("?");
}

// False when no button has that name.
constexpr bool GamepadButtonFromName(std::string_view name, GamepadButton& out) {
    // The match is exact, including case: "DpadUp" gives 11, "dpadup" fails and leaves out
    // unchanged.
    for (int i = 0; i < kGamepadButtonCount; ++i)
        if (kGamepadButtonNames[i] == name) {
            out = GamepadButton(i);
            return true;
        }
    return false;
}

}  // namespace nh
