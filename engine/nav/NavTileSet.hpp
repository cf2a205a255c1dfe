#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace nh {

// Detour tile blobs and the grid they sit on; the output of a build and the content of a cache file.
// Internal to engine/nav.
struct NavTileSet {
    struct DetourFree {
        void operator()(unsigned char* p) const;
    };
    struct Tile {
        int x = 0, z = 0;
        std::unique_ptr<unsigned char, DetourFree> data;
        int size = 0;
    };
    float origin[3] = {0, 0, 0};
    float tileWidth = 0;
    int maxPolysPerTile = 0;
    std::vector<Tile> tiles;
};

}  // namespace nh
