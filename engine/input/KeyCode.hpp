#pragma once
#include <cstdint>
#include <string_view>

namespace nh {

// Physical keys, named after their place on a US layout (W is the key left of E on any layout).
// clang-format off
#define NH_KEY_CODES(KEY) \
    KEY(None) KEY(Backspace) KEY(Tab) KEY(Return) KEY(Escape) KEY(Space) KEY(Quote) KEY(Comma) KEY(Minus) \
    KEY(Period) KEY(Slash) \
    KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) KEY(Alpha8) \
    KEY(Alpha9) KEY(Semicolon) KEY(Equals) KEY(LeftBracket) KEY(Backslash) KEY(RightBracket) KEY(BackQuote) \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M) KEY(N) KEY(O) \
    KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z) KEY(Delete) \
    KEY(Keypad0) KEY(Keypad1) KEY(Keypad2) KEY(Keypad3) KEY(Keypad4) KEY(Keypad5) KEY(Keypad6) KEY(Keypad7) \
    KEY(Keypad8) KEY(Keypad9) KEY(KeypadPeriod) KEY(KeypadDivide) KEY(KeypadMultiply) KEY(KeypadMinus) \
    KEY(KeypadPlus) KEY(KeypadEnter) KEY(KeypadEquals) \
    KEY(UpArrow) KEY(DownArrow) KEY(RightArrow) KEY(LeftArrow) KEY(Insert) KEY(Home) KEY(End) KEY(PageUp) \
    KEY(PageDown) \
    KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12) \
    KEY(CapsLock) KEY(ScrollLock) KEY(Numlock) KEY(Pause) KEY(Print) KEY(LeftShift) KEY(RightShift) \
    KEY(LeftControl) KEY(RightControl) KEY(LeftAlt) KEY(RightAlt) KEY(LeftCommand) KEY(RightCommand) KEY(Menu)

enum class KeyCode : uint16_t {
#define NH_KEY_ENUM(name) name,
    NH_KEY_CODES(NH_KEY_ENUM)
#undef NH_KEY_ENUM
    Count
};
// clang-format on

constexpr int kKeyCodeCount = int(KeyCode::Count);

// The key's name as written in bindings ("W", "Keypad4", "LeftControl").
std::string_view KeyCodeName(KeyCode key);
// The key of that name, or KeyCode::None.
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace nh
