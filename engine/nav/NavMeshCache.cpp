/*
 * Stores built navmesh tiles on disk and reads them back, so that an identical input need not be
 * built again. HashInput gives the key, FileFor turns it into a file name, and Save and Load pass
 * the payload through CacheFile together with that key. Save writes the layout that ParsePayload
 * reads, so the two must change together, along with a version. Loading copies each tile into
 * memory from Detour's allocator and checks it before it joins the set.
 */
#include "engine/nav/NavMeshCache.hpp"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/nav/NavHash.hpp"
#include "engine/nav/NavTileCheck.hpp"
#include "engine/prefs/CacheFile.hpp"
#include "engine/prefs/DataFolder.hpp"

namespace nh {

namespace {

namespace fs = std::filesystem;

// Bump when the tile build changes what it produces for the same input.
constexpr uint32_t kBuildVersion = 2;
// Build version from bit 16 up, Detour's tile version from bit 8, the size of a polygon id in the
// low byte. It is part of the input hash as well, so a change to any of them also leads to new
// file names.
constexpr uint32_t kFormatVersion = (kBuildVersion << 16) | (uint32_t(DT_NAVMESH_VERSION) << 8) | sizeof(dtPolyRef);

// The payload: this header, then per tile a TileHeader and its Detour blob padded to 4 bytes.
struct PayloadHeader {
    uint32_t tileCount;
    float origin[3];
    float tileWidth;
    int32_t maxPolysPerTile;
};
// The structs go to disk as raw bytes, so their layout is the file format: 4 + 12 + 4 + 4 bytes,
// without padding.
static_assert(sizeof(PayloadHeader) == 24);

struct TileHeader {
    int32_t x, z, size, reserved;
};
static_assert(sizeof(TileHeader) == 16);

// A city's mesh is a few megabytes; a file promising more than this is not ours.
constexpr CacheKind kKind{"navmesh cache", {'N', 'H', 'N', 'A', 'V', 'M', 'S', 'H'}, kFormatVersion, 256ull << 20};

// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8.
size_t Padded(size_t n) { return (n + 3) & ~size_t(3); }

// Fills `out` from a payload whose checksum held; returns why it is unusable, or empty.
std::string ParsePayload(std::span<const unsigned char> payload, NavTileSet& out) {
    out.tiles.clear();
    PayloadHeader h;
    if (payload.size() < sizeof(h)) return "too short";
    std::memcpy(&h, payload.data(), sizeof(h));
    if (!std::isfinite(h.origin[0]) || !std::isfinite(h.origin[1]) || !std::isfinite(h.origin[2]) ||
        !std::isfinite(h.tileWidth) || !(h.tileWidth > 0) || h.maxPolysPerTile <= 0)
        return "bad grid";
    // Every tile takes at least its header, so the count cannot promise more than the bytes hold.
    if (h.tileCount == 0 || h.tileCount > (payload.size() - sizeof(h)) / sizeof(TileHeader)) return "bad tile count";
    size_t at = sizeof(h);
    out.tiles.reserve(h.tileCount);
    for (uint32_t i = 0; i < h.tileCount; ++i) {
        TileHeader th;
        if (payload.size() - at < sizeof(th)) return "truncated tile";
        std::memcpy(&th, payload.data() + at, sizeof(th));
        at += sizeof(th);
        // The position never passes the end, because each advance is checked first; that keeps the
        // unsigned subtraction from wrapping. A 10-byte blob needs 12 bytes here, after its
        // 16-byte header.
        if (th.size <= 0 || payload.size() - at < Padded(size_t(th.size))) return "truncated tile";
        NavTileSet::Tile t;
        t.x = th.x;
        t.z = th.z;
        t.size = th.size;
        // Must come from dtAlloc, since the mesh later frees the buffer itself through
        // DT_TILE_FREE_DATA.
        t.data.reset(static_cast<unsigned char*>(dtAlloc(size_t(th.size), DT_ALLOC_PERM)));
        if (!t.data) return "out of memory";
        std::memcpy(t.data.get(), payload.data() + at, size_t(th.size));
        at += Padded(size_t(th.size));
        // Checked in Detour's own aligned buffer, before Detour ever sees it.
        std::string bad = CheckDetourTile(t.data.get(), t.size, h.maxPolysPerTile);
        if (!bad.empty()) return bad;
        out.tiles.push_back(std::move(t));
    }
    // Bytes left over mean the headers and the data disagree, so the whole payload is refused.
    if (at != payload.size()) return "wrong size";
    std::memcpy(out.origin, h.origin, sizeof(out.origin));
    out.tileWidth = h.tileWidth;
    out.maxPolysPerTile = h.maxPolysPerTile;
    return {};
}

void Prune(const fs::path& dir) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".nav") files.emplace_back(it->last_write_time(ec), it->path());
    if (int(files.size()) <= NavMeshCache::kKeepFiles) return;
    // Newest first, so the loop removes from index kKeepFiles on: of ten files the two oldest go.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = NavMeshCache::kKeepFiles; i < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace

// A setting that shapes the mesh has to be hashed here, or changing it would load a mesh built
// with the old value. The vertex and triangle counts go in ahead of their arrays, so the same
// bytes split differently between the two give different input to the hash. Raw bytes are hashed
// in order, so reordered triangles count as a new input.
uint64_t NavMeshCache::HashInput(const NavBuildInput& input) {
    NavHash h;
    h.AddValue(kFormatVersion);
    const NavBuildSettings& s = input.settings;
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.minRegionSize, s.mergeRegionSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                    s.detailSampleMaxError})
        h.AddValue(f);
    h.AddValue(int32_t(s.tileSize));
    h.AddValue(uint64_t(input.vertices().size()));
    h.Add(input.vertices().data(), input.vertices().size() * sizeof(float));
    h.AddValue(uint64_t(input.triangles().size()));
    h.Add(input.triangles().data(), input.triangles().size() * sizeof(int));
    h.Add(input.areas().data(), input.areas().size() * sizeof(NavArea));
    h.Add(input.meshOfTriangle().data(), input.meshOfTriangle().size() * sizeof(uint32_t));
    return h.Finish();
}

fs::path NavMeshCache::FileFor(uint64_t inputHash) {
    char name[32];
    // Padded to 16 hex digits, so 0x1a2b becomes 0000000000001a2b.nav. Prune finds its files by
    // this extension.
    std::snprintf(name, sizeof(name), "%016llx.nav", static_cast<unsigned long long>(inputHash));
    return DataFolder::Get() / "navcache" / name;
}

NavMeshCache::Result NavMeshCache::Load(const fs::path& file, uint64_t inputHash, NavTileSet& out,
                                        std::string* reason) {
    out.tiles.clear();
    std::vector<unsigned char> payload;
    auto r = CacheFile::Read(file, kKind, inputHash, payload,
                             [&](std::span<const unsigned char> p) { return ParsePayload(p, out); }, reason);
    // ParsePayload may have added some tiles before it met a bad one.
    if (r != CacheFile::Result::Loaded) out.tiles.clear();
    switch (r) {
        case CacheFile::Result::Missing: return Result::Missing;
        case CacheFile::Result::Loaded: return Result::Loaded;
        case CacheFile::Result::Rejected: break;
    }
    return Result::Rejected;
}

const CacheKind& NavMeshCache::Kind() { return kKind; }

void NavMeshCache::Discard(const fs::path& file, std::string_view why) { CacheFile::Discard(file, kKind, why); }

// Needs the tile buffers still in the set, so it has to run before they are handed to a mesh.
bool NavMeshCache::Save(const fs::path& file, uint64_t inputHash, const NavTileSet& tiles) {
    std::vector<unsigned char> payload;
    size_t total = sizeof(PayloadHeader);
    for (const auto& t : tiles.tiles) total += sizeof(TileHeader) + Padded(size_t(t.size));
    payload.reserve(total);
    PayloadHeader h{};
    h.tileCount = uint32_t(tiles.tiles.size());
    std::memcpy(h.origin, tiles.origin, sizeof(h.origin));
    h.tileWidth = tiles.tileWidth;
    h.maxPolysPerTile = tiles.maxPolysPerTile;
    const auto* hp = reinterpret_cast<const unsigned char*>(&h);
    payload.insert(payload.end(), hp, hp + sizeof(h));
    for (const auto& t : tiles.tiles) {
        TileHeader th{t.x, t.z, t.size, 0};
        const auto* p = reinterpret_cast<const unsigned char*>(&th);
        payload.insert(payload.end(), p, p + sizeof(th));
        payload.insert(payload.end(), t.data.get(), t.data.get() + t.size);
        // Padding the whole payload also pads the blob, because both headers are multiples of 4:
        // 24 + 16 + 10 = 50 grows to 52.
        payload.resize(Padded(payload.size()), 0);
    }
    if (!CacheFile::Write(file, kKind, inputHash, payload)) return false;
    // Runs only after a successful write, so a failed one costs no older file.
    Prune(file.parent_path());
    return true;
}

}  // namespace nh
