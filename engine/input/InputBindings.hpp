#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/BindingSource.hpp"

namespace nh {

// Keyboard-style easing of an axis fed by keys or buttons; analog sources are never eased.
struct AxisSmoothing {
    float gravity = 0;      // units per second back to 0 once released; 0 = at once
    float sensitivity = 0;  // units per second toward the pressed direction; 0 = at once
    bool snap = false;      // pressing the opposite way jumps to 0 first
    bool enabled() const { return gravity > 0 || sensitivity > 0; }
    bool operator==(const AxisSmoothing&) const = default;
};

// Which device controls feed which named button or axis. Several sources of one
// name combine: the axis reads the source of largest magnitude, the button is
// held while any source is. The text form, for storing remapped controls:
//   Name[~gravity/sensitivity/snap]=source,source;Name=...
// for example "Horizontal~3/3/1=k:A/D,ga:LeftX;Jump=k:Space,gb:A".
class InputBindings {
public:
    struct Entry {
        std::string name;
        AxisSmoothing smoothing;
        std::vector<BindingSource> sources;
        bool operator==(const Entry&) const = default;
    };

    // Adds sources to `name`, creating the name if needed. Names may not hold ; = , or ~.
    InputBindings& Add(std::string_view name, std::initializer_list<BindingSource> sources);
    InputBindings& Add(std::string_view name, BindingSource source) { return Add(name, {source}); }
    // Replaces every source of `name` (a remap).
    void SetSources(std::string_view name, std::vector<BindingSource> sources);
    void SetSmoothing(std::string_view name, AxisSmoothing smoothing);
    bool Remove(std::string_view name);
    const Entry* Find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }
    // Adds the names of `defaults` that this table lacks (an older stored table meets a newer game).
    void AddMissingFrom(const InputBindings& defaults);

    std::string ToString() const;
    // Nothing, and a message in `error`, when the text is damaged.
    static std::optional<InputBindings> Parse(std::string_view text, std::string* error = nullptr);

    // The engine axes: "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
    // "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel".
    static InputBindings DefaultAxes();
    // The named virtual buttons and joystick axes the game's on-screen controls feed,
    // each with keyboard and gamepad sources.
    static InputBindings DefaultControls();

    bool operator==(const InputBindings&) const = default;

private:
    Entry* FindMutable(std::string_view name);
    Entry* Ensure(std::string_view name);
    std::vector<Entry> entries_;
};

}  // namespace nh
