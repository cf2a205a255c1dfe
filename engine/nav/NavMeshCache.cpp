#include "engine/nav/NavMeshCache.hpp"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/nav/NavHash.hpp"
#include "engine/prefs/DataFolder.hpp"

namespace nh {

namespace {

namespace fs = std::filesystem;

// Bump when the tile build changes what it produces for the same input.
constexpr uint32_t kBuildVersion = 1;
constexpr uint32_t kFormatVersion = (kBuildVersion << 16) | (uint32_t(DT_NAVMESH_VERSION) << 8) | sizeof(dtPolyRef);
constexpr char kMagic[8] = {'N', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};

struct FileHeader {
    char magic[8];
    uint32_t formatVersion;
    uint32_t tileCount;
    uint64_t inputHash;
    uint64_t payloadSize;
    uint64_t payloadHash;
    float origin[3];
    float tileWidth;
    int32_t maxPolysPerTile;
    uint32_t reserved;
};
static_assert(sizeof(FileHeader) == 64);

struct TileHeader {
    int32_t x, z, size, reserved;
};
static_assert(sizeof(TileHeader) == 16);

size_t Padded(size_t n) { return (n + 3) & ~size_t(3); }

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void Prune(const fs::path& dir) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".nav") files.emplace_back(it->last_write_time(ec), it->path());
    if (int(files.size()) <= NavMeshCache::kKeepFiles) return;
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = NavMeshCache::kKeepFiles; i < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace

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
    std::snprintf(name, sizeof(name), "%016llx.nav", static_cast<unsigned long long>(inputHash));
    return DataFolder::Get() / "navcache" / name;
}

NavMeshCache::Result NavMeshCache::Load(const fs::path& file, uint64_t inputHash, NavTileSet& out,
                                        std::string* reason) {
    out.tiles.clear();
    std::error_code ec;
    if (!fs::exists(file, ec)) return Result::Missing;
    auto reject = [&](const char* why) {
        if (reason) *reason = why;
        out.tiles.clear();
        return Result::Rejected;
    };
    const uintmax_t fileSize = fs::file_size(file, ec);
    if (ec) return reject("unreadable");
    File f(std::fopen(file.string().c_str(), "rb"));
    if (!f) return reject("unreadable");
    FileHeader h;
    if (fileSize < sizeof(h) || std::fread(&h, sizeof(h), 1, f.get()) != 1) return reject("too short");
    if (std::memcmp(h.magic, kMagic, sizeof(kMagic)) != 0) return reject("bad header");
    if (h.formatVersion != kFormatVersion) return reject("old format");
    if (h.inputHash != inputHash) return reject("built from other input");
    if (h.payloadSize != fileSize - sizeof(h)) return reject("wrong size");

    std::vector<unsigned char> payload(size_t(h.payloadSize));
    if (!payload.empty() && std::fread(payload.data(), payload.size(), 1, f.get()) != 1) return reject("unreadable");
    if (NavHash::Of(payload.data(), payload.size()) != h.payloadHash) return reject("checksum mismatch");

    size_t at = 0;
    out.tiles.reserve(h.tileCount);
    for (uint32_t i = 0; i < h.tileCount; ++i) {
        TileHeader th;
        if (payload.size() - at < sizeof(th)) return reject("truncated tile");
        std::memcpy(&th, payload.data() + at, sizeof(th));
        at += sizeof(th);
        if (th.size <= 0 || payload.size() - at < Padded(size_t(th.size))) return reject("truncated tile");
        NavTileSet::Tile t;
        t.x = th.x;
        t.z = th.z;
        t.size = th.size;
        t.data.reset(static_cast<unsigned char*>(dtAlloc(size_t(th.size), DT_ALLOC_PERM)));
        if (!t.data) return reject("out of memory");
        std::memcpy(t.data.get(), payload.data() + at, size_t(th.size));
        at += Padded(size_t(th.size));
        out.tiles.push_back(std::move(t));
    }
    if (at != payload.size()) return reject("wrong size");
    std::memcpy(out.origin, h.origin, sizeof(out.origin));
    out.tileWidth = h.tileWidth;
    out.maxPolysPerTile = h.maxPolysPerTile;
    return Result::Loaded;
}

bool NavMeshCache::Save(const fs::path& file, uint64_t inputHash, const NavTileSet& tiles) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::WarningOnce("navcache-dir", "navmesh cache folder '", file.parent_path().string(),
                         "' cannot be created (", ec.message(), "); the navmesh is rebuilt on every load");
        return false;
    }
    std::vector<unsigned char> payload;
    size_t total = 0;
    for (const auto& t : tiles.tiles) total += sizeof(TileHeader) + Padded(size_t(t.size));
    payload.reserve(total);
    for (const auto& t : tiles.tiles) {
        TileHeader th{t.x, t.z, t.size, 0};
        const auto* p = reinterpret_cast<const unsigned char*>(&th);
        payload.insert(payload.end(), p, p + sizeof(th));
        payload.insert(payload.end(), t.data.get(), t.data.get() + t.size);
        payload.resize(Padded(payload.size()), 0);
    }
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof(kMagic));
    h.formatVersion = kFormatVersion;
    h.tileCount = uint32_t(tiles.tiles.size());
    h.inputHash = inputHash;
    h.payloadSize = payload.size();
    h.payloadHash = NavHash::Of(payload.data(), payload.size());
    std::memcpy(h.origin, tiles.origin, sizeof(h.origin));
    h.tileWidth = tiles.tileWidth;
    h.maxPolysPerTile = tiles.maxPolysPerTile;

    // A unique temporary name, so two writers never share one half-written file.
    static std::atomic<unsigned> serial{0};
    fs::path tmp = file;
    tmp += ".tmp" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
           std::to_string(serial.fetch_add(1));
    bool ok = false;
    {
        File f(std::fopen(tmp.string().c_str(), "wb"));
        ok = f && std::fwrite(&h, sizeof(h), 1, f.get()) == 1 &&
             (payload.empty() || std::fwrite(payload.data(), payload.size(), 1, f.get()) == 1);
        if (f && std::fclose(f.release()) != 0) ok = false;
    }
    if (ok) {
        fs::rename(tmp, file, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        Log::Warning("navmesh cache '", file.string(), "' could not be written");
        return false;
    }
    Prune(file.parent_path());
    return true;
}

}  // namespace nh
