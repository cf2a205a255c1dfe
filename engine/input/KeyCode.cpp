/*
 * Turns key codes into their binding names and back through one table generated from the same list
 * as the enum, so a key's value is its index.
 */
#include "engine/input/KeyCode.hpp"

#include <array>

namespace nh {

namespace {
constexpr std::array<std::string_view, kKeyCodeCount> kKeyNames = {
#define NH_KEY_NAME(name) #name,
    NH_KEY_CODES(NH_KEY_NAME)
#undef NH_KEY_NAME
};
}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    int i = int(key);
    return i >= 0 && i < kKeyCodeCount ? kKeyNames[i] : std::string_view("None");
}

KeyCode KeyCodeFromName(std::string_view name) {
    // Starts past None, which the fallback below returns anyway.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (kKeyNames[i] == name)
            return KeyCode(i);
    return KeyCode::None;
}

}  // namespace nh
