#pragma once
#include <filesystem>

namespace nh {

// What a navmesh build did.
struct NavBuildReport {
    bool fromCache = false;
    // A cache file existed but failed its checks and was replaced.
    bool cacheRejected = false;
    int tiles = 0;
    int threads = 0;
    // Wall-clock seconds for the whole build or load.
    double seconds = 0;
    std::filesystem::path cacheFile;
};

}  // namespace nh
