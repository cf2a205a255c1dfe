#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/nav/NavBuildInput.hpp"
#include "engine/nav/NavTileSet.hpp"
#include "engine/prefs/CacheFile.hpp"

namespace nh {

// Built tiles on disk under DataFolder/navcache, named by the hash of the build input. Internal to engine/nav.
class NavMeshCache {
public:
    enum class Result { Missing, Loaded, Rejected };

    // Hash of everything that shapes the mesh: triangles, areas, settings and the file format.
    static uint64_t HashInput(const NavBuildInput& input);
    static std::filesystem::path FileFor(uint64_t inputHash);
    // Rejected (with the reason; the file is removed and the rejection logged) when the file is
    // not a regular file, oversized, short, foreign, for another input, corrupt, or holds a tile
    // that fails the Detour checks.
    static Result Load(const std::filesystem::path& file, uint64_t inputHash, NavTileSet& out, std::string* reason);
    // Removes a file whose tiles Detour refused after all, with one log line.
    static void Discard(const std::filesystem::path& file, std::string_view why);
    // Writes through CacheFile (exclusive temporary file, free-space margin) and prunes old files.
    static bool Save(const std::filesystem::path& file, uint64_t inputHash, const NavTileSet& tiles);
    // What the cache's files are to CacheFile; tests forge files with it.
    static const CacheKind& Kind();
    // Newest cache files kept in the folder.
    static constexpr int kKeepFiles = 8;
};

}  // namespace nh
