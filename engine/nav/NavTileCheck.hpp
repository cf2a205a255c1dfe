#pragma once
#include <string>

namespace nh {

// Checks a Detour tile blob before Detour sees it: Detour trusts every count and index in a
// tile, so a forged or half-written one reads and writes out of bounds. Returns empty when the
// header's counts add up to `size` exactly and every vertex, neighbour, detail, tree and
// off-mesh index is in range; otherwise why not. `data` must be aligned as dtAlloc aligns it.
// Internal to engine/nav.
std::string CheckDetourTile(const unsigned char* data, int size, int maxPolysPerTile);

}  // namespace nh
