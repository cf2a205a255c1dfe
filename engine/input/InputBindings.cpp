/*
 * Holds a list of named entries, each with its sources and smoothing, and turns the list into one
 * line of text and back. Edits go through Ensure, which finds an entry or creates it, and names
 * stay unique because Ensure, AddMissingFrom and Parse each look a name up before adding it. Parse
 * gives either a full set or nothing. The two functions at the end build the default sets, and
 * AddMissingFrom can fill gaps in a loaded set from such defaults.
 */
#include "engine/input/InputBindings.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.hpp"

namespace nh {

namespace {
using B = BindingSource;
using K = KeyCode;
using GB = GamepadButton;
using GA = GamepadAxis;

// The four characters are the separators of the text form: ';' between entries, '=' before the
// sources, ',' between sources and '~' before the smoothing. Spaces and slashes are fine, as in
// "Mouse X" and "Up/Down".
bool ValidName(std::string_view name) {
    return !name.empty() && name.find_first_of(";=,~") == std::string_view::npos;
}

std::string FloatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

// The number must fill the whole text, and negative values are refused; NaN fails the comparison
// as well. out may already be written when this returns false.
bool ParseFloat(std::string_view s, float& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

// Empty parts are kept: "a,,b" gives three, and an empty text gives one empty part, which Parse
// has to guard against. The parts are views into s, so its characters must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return parts;
}
}  // namespace

// Use the pointer before entries_ changes again, as adding or erasing can move the entries.
InputBindings::Entry* InputBindings::FindMutable(std::string_view name) {
    for (auto& e : entries_)
        if (e.name == name)
            return &e;
    return nullptr;
}

const InputBindings::Entry* InputBindings::Find(std::string_view name) const {
    for (auto& e : entries_)
        if (e.name == name)
            return &e;
    return nullptr;
}

// A bad name is logged and gives null, so every caller tests the result and then does nothing.
InputBindings::Entry* InputBindings::Ensure(std::string_view name) {
    if (!ValidName(name)) {
        Log::Error("Input binding name \"", name, "\" is empty or holds one of ; = , ~ and was not added");
        return nullptr;
    }
    if (Entry* e = FindMutable(name))
        return e;
    entries_.push_back(Entry{std::string(name), {}, {}});
    return &entries_.back();
}

// Extends an existing entry instead of replacing it. A source is skipped only if kind, both codes
// and inversion are all equal, so "ga:LeftX" and "ga:-LeftX" can stand side by side.
InputBindings& InputBindings::Add(std::string_view name, std::initializer_list<BindingSource> sources) {
    if (Entry* e = Ensure(name))
        for (auto& s : sources)
            if (std::find(e->sources.begin(), e->sources.end(), s) == e->sources.end())
                e->sources.push_back(s);
    return *this;
}

// Replaces the whole list. An empty list keeps the name with no sources, which differs from
// Remove: AddMissingFrom brings back a removed name but not an emptied one.
void InputBindings::SetSources(std::string_view name, std::vector<BindingSource> sources) {
    if (Entry* e = Ensure(name))
        e->sources = std::move(sources);
}

// A new name gets an entry with no sources, so smoothing may be set before or after the sources
// are added.
void InputBindings::SetSmoothing(std::string_view name, AxisSmoothing smoothing) {
    if (Entry* e = Ensure(name))
        e->smoothing = smoothing;
}

bool InputBindings::Remove(std::string_view name) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

// Works by whole entries. A name already present keeps its own sources and smoothing, even if it
// has no sources; nothing is merged into it.
void InputBindings::AddMissingFrom(const InputBindings& defaults) {
    for (auto& d : defaults.entries_)
        if (!Find(d.name))
            entries_.push_back(d);
}

// An entry with smoothing looks like "Horizontal~3/3/1=ga:LeftX": gravity, sensitivity, then 1 for
// snap.
std::string InputBindings::ToString() const {
    std::string out;
    for (auto& e : entries_) {
        if (!out.empty())
            out += ';';
        out += e.name;
        // Snap is tested as well, so that it isn't lost when the smoothing is otherwise off.
        if (e.smoothing.enabled() || e.smoothing.snap)
            out += '~' + FloatText(e.smoothing.gravity) + '/' + FloatText(e.smoothing.sensitivity) + '/' +
                   (e.smoothing.snap ? '1' : '0');
        out += '=';
        for (size_t i = 0; i < e.sources.size(); ++i) {
            if (i)
                out += ',';
            out += e.sources[i].ToString();
        }
    }
    return out;
}

// The first damaged entry rejects the whole text. error may be null, and is written only on
// failure.
std::optional<InputBindings> InputBindings::Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<InputBindings> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    InputBindings out;
    // An empty text is a valid empty set, matching what ToString writes for one. Without this,
    // Split would return one empty item, which fails for having no '='.
    if (text.empty())
        return out;
    for (std::string_view item : Split(text, ';')) {
        size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return fail("entry \"" + std::string(item) + "\" has no '='");
        std::string_view head = item.substr(0, eq), body = item.substr(eq + 1);
        AxisSmoothing smoothing;
        // The smoothing is cut off before the name is checked, since ValidName refuses '~'. For
        // "~3/3/1=" the remaining name is empty and the entry fails.
        if (size_t tilde = head.find('~'); tilde != std::string_view::npos) {
            auto parts = Split(head.substr(tilde + 1), '/');
            if (parts.size() != 3 || !ParseFloat(parts[0], smoothing.gravity) ||
                !ParseFloat(parts[1], smoothing.sensitivity) || (parts[2] != "0" && parts[2] != "1"))
                return fail("entry \"" + std::string(item) + "\" has a damaged smoothing part");
            smoothing.snap = parts[2] == "1";
            head = head.substr(0, tilde);
        }
        if (!ValidName(head))
            return fail("entry \"" + std::string(item) + "\" has no valid name");
        if (out.Find(head))
            return fail("name \"" + std::string(head) + "\" appears twice");
        Entry entry{std::string(head), smoothing, {}};
        // "Jump=" is an entry with no sources. Splitting its empty body would give one empty part,
        // which has no colon and would be rejected.
        if (!body.empty())
            for (std::string_view s : Split(body, ',')) {
                auto src = BindingSource::Parse(s);
// GCC 12 sees an impossible length in the inlined string concatenation (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
                if (!src)
                    return fail("\"" + std::string(s) + "\" in \"" + entry.name + "\" names no control");
#pragma GCC diagnostic pop
                // Repeated sources are kept here, unlike in Add.
                entry.sources.push_back(*src);
            }
        out.entries_.push_back(std::move(entry));
    }
    return out;
}

InputBindings InputBindings::DefaultAxes() {
    InputBindings b;
    // Pairs name the negative key first: A reads −1 and D reads +1.
    b.Add("Horizontal", {B::Keys(K::A, K::D), B::Keys(K::LeftArrow, K::RightArrow), B::Pad(GA::LeftX)});
    b.SetSmoothing("Horizontal", {3, 3, true});
    b.Add("Vertical", {B::Keys(K::S, K::W), B::Keys(K::DownArrow, K::UpArrow), B::Pad(GA::LeftY)});
    b.SetSmoothing("Vertical", {3, 3, true});
    b.Add("Mouse X", B::Mouse(MouseAxis::X));
    b.Add("Mouse Y", B::Mouse(MouseAxis::Y));
    b.Add("Mouse ScrollWheel", B::Mouse(MouseAxis::Wheel));
    // PadDigital makes the trigger read 0 or 1, like the keys beside it.
    b.Add("Fire1",
          {B::Key(K::LeftControl), B::Key(K::RightControl), B::Mouse(0), B::PadDigital(GA::RightTrigger)});
    b.Add("Fire2", {B::Key(K::LeftAlt), B::Key(K::RightAlt), B::Mouse(1), B::PadDigital(GA::LeftTrigger)});
    b.Add("Fire3", {B::Key(K::LeftShift), B::Mouse(2), B::Pad(GB::X)});
    b.Add("Jump", {B::Key(K::Space), B::Pad(GB::A)});
    b.Add("Submit", {B::Key(K::Return), B::Key(K::KeypadEnter), B::Key(K::Space), B::Pad(GB::A)});
    b.Add("Cancel", {B::Key(K::Escape), B::Pad(GB::B)});
    // Pause toggles in play; only the pad's Start also resumes (Escape on the pause screen is
    // its back action).
    b.Add("Pause", {B::Key(K::Escape), B::Pad(GB::Start)});
    b.Add("Resume", {B::Pad(GB::Start)});
    return b;
}

// No smoothing is set for any name here. "Horizontal", "Vertical" and "Jump" are also in
// DefaultAxes, so when one set is filled from the other, the entry already present wins.
InputBindings InputBindings::DefaultControls() {
    InputBindings b;
    // On foot.
    b.Add("HorizontalJoystick",
          {B::Keys(K::A, K::D), B::Keys(K::LeftArrow, K::RightArrow), B::Pad(GA::LeftX)});
    b.Add("VerticalJoystick", {B::Keys(K::S, K::W), B::Keys(K::DownArrow, K::UpArrow), B::Pad(GA::LeftY)});
    b.Add("Camera X", {B::Mouse(MouseAxis::X), B::Keys(K::Comma, K::Period), B::Pad(GA::RightX)});
    b.Add("Camera Y", {B::Mouse(MouseAxis::Y), B::Keys(K::PageDown, K::PageUp), B::Pad(GA::RightY)});
    b.Add("Punch", {B::Key(K::Q), B::Pad(GB::X)});
    b.Add("Kick", {B::Key(K::E), B::Pad(GB::Y)});
    b.Add("RollJump", {B::Key(K::R), B::Pad(GB::B)});
    b.Add("Jump", {B::Key(K::Space), B::Pad(GB::A)});
    b.Add("FlyControlMode", {B::Key(K::F), B::Key(K::Home), B::Pad(GB::LeftStick)});
    b.Add("ShowShootingMode", {B::Key(K::Tab), B::Pad(GB::LeftShoulder)});
    b.Add("SwitchWeapon", {B::Key(K::X), B::Pad(GB::RightShoulder)});
    b.Add("FireBullet", {B::Mouse(0), B::Key(K::LeftControl), B::PadDigital(GA::RightTrigger)});
    // Flying: the helicopter and flight mode.
    b.Add("Horizontal", {B::Keys(K::A, K::D), B::Keys(K::LeftArrow, K::RightArrow), B::Pad(GA::LeftX)});
    b.Add("Vertical", {B::Keys(K::S, K::W), B::Keys(K::DownArrow, K::UpArrow), B::Pad(GA::LeftY)});
    b.Add("Up/Down", {B::Keys(K::LeftShift, K::Space), B::Pads(GB::DpadDown, GB::DpadUp)});
    // The helicopter's roll keys: held, they keep it from levelling its roll.
    b.Add("HeliRollRight", {B::Key(K::L), B::Key(K::Keypad6)});
    b.Add("HeliRollLeft", {B::Key(K::J), B::Key(K::Keypad4)});
    // Shift sprints on foot (the usual desktop key); walking is on Alt.
    b.Add("Walk", {B::Key(K::LeftAlt)});
    b.Add("Sprint", {B::Key(K::LeftShift), B::Pad(GB::RightStick)});
    b.Add("FlyUp", {B::Key(K::Space), B::Pad(GB::DpadUp)});
    b.Add("FlyDown", {B::Key(K::LeftShift), B::Pad(GB::DpadDown)});
    // Every vehicle: cars, bikes and the tank. Triggers are the pedals on a pad.
    b.Add("SteerRight", {B::Key(K::D), B::Key(K::RightArrow), B::Pad(GB::DpadRight), B::Pad(GA::LeftX)});
    // Steering is two names, so the stick feeds both, inverted here: pushed left to −0.6, it gives
    // 0.6 for SteerLeft and −0.6 for SteerRight.
    b.Add("SteerLeft", {B::Key(K::A), B::Key(K::LeftArrow), B::Pad(GB::DpadLeft), B::Pad(GA::LeftX, true)});
    b.Add("Throttle", {B::Key(K::W), B::Key(K::UpArrow), B::Pad(GA::RightTrigger), B::Pad(GA::LeftY)});
    // The same pairing on LeftY: pulling the stick down is positive for Reverse.
    b.Add("Reverse", {B::Key(K::S), B::Key(K::DownArrow), B::Pad(GA::LeftTrigger), B::Pad(GA::LeftY, true)});
    b.Add("HandBrake", {B::Key(K::Space), B::Pad(GB::A)});
    b.Add("Shift", {B::Key(K::LeftShift), B::Pad(GB::LeftShoulder)});
    // Get in near a vehicle, get out when in one.
    b.Add("GetInOut", {B::Key(K::G), B::Pad(GB::Y)});
    b.Add("AnswerCall", {B::Key(K::T), B::Pad(GB::DpadUp)});
    b.Add("CameraSwitch", {B::Key(K::C), B::Pad(GB::Back)});
    b.Add("VehicleFire", {B::Mouse(0), B::Key(K::LeftControl), B::Pad(GB::RightShoulder)});
    b.Add("FireMissile", {B::Mouse(1), B::Key(K::M), B::Pad(GB::RightShoulder)});
    return b;
}

}  // namespace nh
