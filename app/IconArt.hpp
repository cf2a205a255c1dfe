#pragma once
#include <cstdint>
#include <vector>

namespace nh {

// The game's icon, drawn in code so the package carries no art files: a harbour skyline at
// dusk over the water, on a rounded square. Returns size*size RGBA pixels, rows top first.
std::vector<uint8_t> DrawIcon(int size);

}  // namespace nh
