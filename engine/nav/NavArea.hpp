#pragma once
#include <cstdint>

namespace nh {

// What a piece of input geometry is to agents.
enum class NavArea : uint8_t {
    Walkable,
    // Solid: carves its footprint, from its lowest to its highest point, out of the mesh.
    NotWalkable,
};

}  // namespace nh
