#pragma once
#include "engine/nav/NavBuildInput.hpp"
#include "engine/nav/NavTileSet.hpp"

namespace nh {

// Voxelises the input with Recast, one tile per task, on worker threads. Internal to engine/nav.
class NavTileBuilder {
public:
    // Returns the number of threads used; tiles with no walkable surface are left out.
    static int Build(const NavBuildInput& input, NavTileSet& out);
};

}  // namespace nh
