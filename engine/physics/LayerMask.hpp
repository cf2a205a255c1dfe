#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace nh {

// Layer names and masks. Layers are 0 to 31; a mask has bit n set for layer n.
struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // Mask of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Layer number of a name, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer, or "" when it has none.
    static std::string LayerToName(int layer);
    // Names a layer (0 to 31) for the lookups above.
    static void SetLayerName(int layer, std::string name);
};

}  // namespace nh
