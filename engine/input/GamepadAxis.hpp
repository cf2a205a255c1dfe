#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace nh {

// Analog axes of a standard game controller. Sticks run −1..1 with up and right
// positive; triggers run 0..1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

constexpr int kGamepadAxisCount = int(GamepadAxis::Count);

inline constexpr std::array<std::string_view, kGamepadAxisCount> kGamepadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

constexpr std::string_view GamepadAxisName(GamepadAxis a) {
    return int(a) < kGamepadAxisCount ? kGamepadAxisNames[int(a)] : std::string_view("?");
}

// False when no axis has that name.
constexpr bool GamepadAxisFromName(std::string_view name, GamepadAxis& out) {
    for (int i = 0; i < kGamepadAxisCount; ++i)
        if (kGamepadAxisNames[i] == name) {
            out = GamepadAxis(i);
            return true;
        }
    return false;
}

}  // namespace nh
