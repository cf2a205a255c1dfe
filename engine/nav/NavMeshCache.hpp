#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/nav/NavBuildInput.hpp"
#include "engine/nav/NavTileSet.hpp"

namespace nh {

// Built tiles on disk under DataFolder/navcache, named by the hash of the build input. Internal to engine/nav.
class NavMeshCache {
public:
    enum class Result { Missing, Loaded, Rejected };

    // Hash of everything that shapes the mesh: triangles, areas, settings and the file format.
    static uint64_t HashInput(const NavBuildInput& input);
    static std::filesystem::path FileFor(uint64_t inputHash);
    // Rejected (with the reason) when the file is short, foreign, for another input or corrupt.
    static Result Load(const std::filesystem::path& file, uint64_t inputHash, NavTileSet& out, std::string* reason);
    // Writes to a temporary file and renames it over the old one.
    static bool Save(const std::filesystem::path& file, uint64_t inputHash, const NavTileSet& tiles);
    // Newest cache files kept in the folder.
    static constexpr int kKeepFiles = 8;
};

}  // namespace nh
