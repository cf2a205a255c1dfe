/*
 * Turns a BindingSource into its compact text and back. Writing puts down the prefix of the kind,
 * an optional '-', then the control's name or number. Reading splits at the first colon, takes off
 * the '-' and lets the prefix pick the lookup for the rest. Both directions use the same prefixes,
 * so changing one side alone stops text from reading back.
 */
#include "engine/input/BindingSource.hpp"

#include <charconv>

#include "engine/input/InputState.hpp"

namespace nh {

namespace {
// Indexed by the values of MouseAxis, so the order must match that enum.
constexpr std::string_view kMouseAxisNames[] = {"X", "Y", "Wheel"};

// KeyCode::None doubles as the failure value, so no text can bind a source to it.
bool ParseKey(std::string_view s, uint16_t& out) {
    KeyCode k = KeyCodeFromName(s);
    out = uint16_t(k);
    return k != KeyCode::None;
}
bool ParsePadButton(std::string_view s, uint16_t& out) {
    GamepadButton b{};
    if (!GamepadButtonFromName(s, b))
        return false;
    out = uint16_t(b);
    return true;
}
// "A" or "A/B".
template <class F>
bool ParseOneOrPair(std::string_view s, F parse, BindingSource& src, BindingKind single, BindingKind pair) {
    size_t slash = s.find('/');
    if (slash == std::string_view::npos) {
        src.kind = single;
        return parse(s, src.code);
    }
    src.kind = pair;
    // Both halves must be known: "DpadDown/" fails because the empty half matches no button.
    // "DpadDown/DpadUp" has its slash at 8 and gives code 12 and code2 11.
    return parse(s.substr(0, slash), src.code) && parse(s.substr(slash + 1), src.code2);
}
}  // namespace

std::string BindingSource::ToString() const {
    std::string out;
    auto prefix = [&](const char* p) {
        out = p;
        if (invert)
            out += '-';
    };
    switch (kind) {
        case BindingKind::Key:
            prefix("k:");
            out += KeyCodeName(KeyCode(code));
            break;
        case BindingKind::KeyPair:
            prefix("k:");
            out += KeyCodeName(KeyCode(code));
            out += '/';
            out += KeyCodeName(KeyCode(code2));
            break;
        case BindingKind::MouseButton:
            prefix("m:");
            out += std::to_string(code);
            break;
        case BindingKind::MouseAxis:
            prefix("ma:");
            // The "?" written for a code past the table doesn't parse back.
            out += code < 3 ? kMouseAxisNames[code] : "?";
            break;
        case BindingKind::GamepadButton:
            prefix("gb:");
            out += GamepadButtonName(GamepadButton(code));
            break;
        case BindingKind::GamepadButtonPair:
            prefix("gb:");
            out += GamepadButtonName(GamepadButton(code));
            out += '/';
            out += GamepadButtonName(GamepadButton(code2));
            break;
        case BindingKind::GamepadAxis:
            prefix("ga:");
            out += GamepadAxisName(GamepadAxis(code));
            break;
        case BindingKind::GamepadAxisDigital:
            prefix("gd:");
            out += GamepadAxisName(GamepadAxis(code));
            break;
    }
    return out;
}

std::optional<BindingSource> BindingSource::Parse(std::string_view text) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view kind = text.substr(0, colon), rest = text.substr(colon + 1);
    BindingSource src;
    // Only one '-' is taken off: "m:-1" is button 1 inverted, while "ga:--LeftY" leaves "-LeftY"
    // and fails.
    if (!rest.empty() && rest.front() == '-') {
        src.invert = true;
        rest.remove_prefix(1);
    }
    bool ok = false;
    if (kind == "k") {
        ok = ParseOneOrPair(rest, ParseKey, src, BindingKind::Key, BindingKind::KeyPair);
    } else if (kind == "gb") {
        ok = ParseOneOrPair(rest, ParsePadButton, src, BindingKind::GamepadButton,
                            BindingKind::GamepadButtonPair);
    } else if (kind == "m") {
        src.kind = BindingKind::MouseButton;
        unsigned v = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
        // The number must fill the whole text, so "1x" and an empty text fail. The range is
        // checked before narrowing to 16 bits, where 65536 would turn into button 0.
        ok = ec == std::errc() && end == rest.data() + rest.size() && v < unsigned(InputState::kMouseButtons);
        src.code = uint16_t(v);
    } else if (kind == "ma") {
        src.kind = BindingKind::MouseAxis;
        for (uint16_t i = 0; i < 3; ++i)
            if (rest == kMouseAxisNames[i]) {
                src.code = i;
                ok = true;
            }
    } else if (kind == "ga" || kind == "gd") {
        src.kind = kind == "ga" ? BindingKind::GamepadAxis : BindingKind::GamepadAxisDigital;
        GamepadAxis a{};
        ok = GamepadAxisFromName(rest, a);
        src.code = uint16_t(a);
    }
    if (!ok)
        return std::nullopt;
    return src;
}

}  // namespace nh
