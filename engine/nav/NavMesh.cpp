/*
 * Turns triangles into a Detour navmesh and answers position, ray and path queries on it. Build
 * hashes the input, tries the cache file named by that hash, and after a miss or rejection builds
 * the tiles, saves them and passes them to Assemble, which moves their buffers into the mesh. The
 * queries snap their points with Nearest and go on from the polygon id it returns. They are const
 * but share one dtNavMeshQuery with its scratch search nodes, so two must not run at once.
 */
#include "engine/nav/NavMesh.hpp"

#include <DetourAlloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/nav/NavMeshCache.hpp"
#include "engine/nav/NavMeshData.hpp"
#include "engine/nav/NavTileBuilder.hpp"

namespace nh {

namespace {

// Caps both the polygons of a path and its corners. A longer path is cut here and then ends like
// one to an unreachable goal.
constexpr int kMaxPathPolys = 2048;

// Smallest number of bits that can number v items: 1 gives 0, 5 gives 3, and 8 also gives 3.
int BitsFor(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

// Hands the tiles to a new Detour mesh; false if one is refused (corrupt or overlapping data).
bool Assemble(NavTileSet& set, NavMeshData& d) {
    const unsigned tileCount = unsigned(std::max<size_t>(1, set.tiles.size()));
    const int tileBits = BitsFor(tileCount);
    const int polyBits = BitsFor(unsigned(std::max(1, set.maxPolysPerTile)));
    // Detour packs tile, polygon and a salt into a 32-bit id and wants at least 10 bits of salt,
    // which leaves 22. 1000 tiles of 4096 polygons need 10 + 12 and fit; 1025 tiles need 11 + 12
    // and do not.
    if (tileBits + polyBits > 22) {
        Log::Error("navmesh has ", set.tiles.size(), " tiles of up to ", set.maxPolysPerTile,
                   " polygons: too many for polygon ids; raise tileSize or cellSize");
        return false;
    }
    dtNavMeshParams params{};
    std::copy(set.origin, set.origin + 3, params.orig);
    params.tileWidth = set.tileWidth;
    params.tileHeight = set.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    d.mesh = dtAllocNavMesh();
    if (!d.mesh || dtStatusFailed(d.mesh->init(&params))) return false;
    for (auto& t : set.tiles) {
        // The set lets go of a buffer only after addTile succeeds: released earlier, a refused
        // tile would leak; kept, it would be freed twice.
        if (dtStatusFailed(d.mesh->addTile(t.data.get(), t.size, DT_TILE_FREE_DATA, 0, nullptr))) return false;
        t.data.release();  // the mesh owns it now
    }
    d.tiles = int(set.tiles.size());
    d.query = dtAllocNavMeshQuery();
    return d.query && dtStatusSucceed(d.query->init(d.mesh, 2048));
}

}  // namespace

NavMeshData::NavMeshData() {
    // Polygons pass when flag value 1 is set. NavSystem gives the crowd the same filter, so agents
    // and queries agree on what is walkable.
    filter.setIncludeFlags(1);
    filter.setExcludeFlags(0);
}

// The query points into the mesh, so it goes first. Either may be null after a failed Assemble,
// which Detour's free functions accept.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

dtPolyRef NavMeshData::Nearest(const float* pos, const float* ext, float* nearest) const {
    dtPolyRef ref = 0;
    // An empty box is a success with ref 0 in Detour, and nearest is then not written, so callers
    // must test the ref before reading it.
    if (dtStatusFailed(query->findNearestPoly(pos, ext, &filter, &ref, nearest))) return 0;
    return ref;
}

NavMesh::NavMesh(std::unique_ptr<NavMeshData> data) : data_(std::move(data)) {}
NavMesh::~NavMesh() = default;

std::shared_ptr<NavMesh> NavMesh::Build(const NavBuildInput& input, NavBuildReport* report) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    NavBuildReport local;
    NavBuildReport& rep = report ? *report : local;
    rep = {};
    const NavBuildSettings& st = input.settings;
    // Negated as a whole so that NaN settings fail too.
    if (!(st.cellSize > 0 && st.cellHeight > 0 && st.agentHeight > 0 && st.agentRadius >= 0)) {
        Log::Error("navmesh settings need positive cellSize, cellHeight and agentHeight");
        return nullptr;
    }

    const uint64_t hash = NavMeshCache::HashInput(input);
    auto data = std::make_unique<NavMeshData>();
    data->settings = st;

    NavTileSet tiles;
    if (st.useCache) {
        rep.cacheFile = NavMeshCache::FileFor(hash);
        std::string why;
        auto r = NavMeshCache::Load(rep.cacheFile, hash, tiles, &why);
        if (r == NavMeshCache::Result::Loaded && Assemble(tiles, *data)) {
            rep.fromCache = true;
        } else if (r != NavMeshCache::Result::Missing) {
            // A rejected file was removed and logged by the cache; one that Detour refused is removed here.
            if (r == NavMeshCache::Result::Loaded) NavMeshCache::Discard(rep.cacheFile, "tile data refused by Detour");
            rep.cacheRejected = true;
            tiles.tiles.clear();
            // Before a refusal Assemble may have filled part of the old mesh and emptied some tile
            // buffers, so the rebuild starts with a new one.
            data = std::make_unique<NavMeshData>();
            data->settings = st;
        }
    }
    if (!rep.fromCache) {
        rep.threads = NavTileBuilder::Build(input, tiles);
        if (tiles.tiles.empty()) {
            Log::Warning("navmesh: no walkable surface in ", input.triangleCount(), " triangles");
            return nullptr;
        }
        // Must come before Assemble, which takes the buffers out of the set. A failed save does
        // not stop the build.
        if (st.useCache) NavMeshCache::Save(rep.cacheFile, hash, tiles);
        if (!Assemble(tiles, *data)) {
            Log::Error("navmesh: Detour refused the built tiles");
            return nullptr;
        }
    }
    rep.tiles = data->tiles;
    rep.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (rep.fromCache)
        Log::Info("navmesh: loaded ", rep.tiles, " tiles from cache in ", int(rep.seconds * 1000 + 0.5), " ms");
    else
        Log::Info("navmesh: built ", rep.tiles, " tiles from ", input.triangleCount(), " triangles in ",
                  int(rep.seconds * 1000 + 0.5), " ms on ", rep.threads, " threads");
    return std::shared_ptr<NavMesh>(new NavMesh(std::move(data)));
}

const NavBuildSettings& NavMesh::settings() const { return data_->settings; }
int NavMesh::tileCount() const { return data_->tiles; }

bool NavMesh::SamplePosition(const Vector3& pos, float maxDistance, NavMeshHit* hit) const {
    NavMeshHit h;
    const float p[3] = {pos.x, pos.y, pos.z};
    const float r = std::max(0.0f, maxDistance);
    const float ext[3] = {r, r, r};
    float nearest[3];
    bool found = false;
    if (data_->Nearest(p, ext, nearest)) {
        Vector3 n{nearest[0], nearest[1], nearest[2]};
        float dist = Vector3::Distance(n, pos);
        // The search box reaches further at its corners than the radius: with maxDistance 2, a
        // point 1.5 m off in both x and z lies in the box but is 2.12 m away and is refused.
        if (dist <= r) {
            h = {n, Vector3::up(), dist, true};
            found = true;
        }
    }
    if (hit) *hit = h;
    return found;
}

bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit* hit) const {
    NavMeshHit h;
    const NavBuildSettings& st = data_->settings;
    const float ext[3] = {st.agentRadius * 2 + st.cellSize, st.agentHeight, st.agentRadius * 2 + st.cellSize};
    const float start[3] = {from.x, from.y, from.z};
    float s[3];
    dtPolyRef ref = data_->Nearest(start, ext, s);
    if (!ref) {
        // Off the mesh: blocked where it starts.
        h = {from, Vector3{}, 0, true};
        if (hit) *hit = h;
        return true;
    }
    const float end[3] = {to.x, to.y, to.z};
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef path[64];
    int n = 0;
    // Detour sets t to FLT_MAX when the ray reaches the end, hence the test for 1 or more below.
    // If the call fails, t stays 0 and the ray counts as blocked at its start.
    data_->query->raycast(ref, s, end, &data_->filter, &t, normal, path, &n, 64);
    const Vector3 sv{s[0], s[1], s[2]};
    if (t >= 1.0f) {
        // Clear; the height at the end is the mesh's.
        float y = to.y;
        if (n > 0) data_->query->getPolyHeight(path[n - 1], end, &y);
        h = {Vector3{to.x, y, to.z}, Vector3{}, Vector3::Distance(sv, Vector3{to.x, y, to.z}), false};
        if (hit) *hit = h;
        return false;
    }
    // From x = 0 toward x = 10 with t = 0.4 the hit lies at x = 4. Its height then comes from the
    // last polygon crossed, which needs x, y and z to lie next to each other in Vector3.
    Vector3 p = Vector3::Lerp(sv, Vector3{to.x, to.y, to.z}, t);
    if (n > 0) data_->query->getPolyHeight(path[n - 1], &p.x, &p.y);
    h = {p, Vector3{normal[0], normal[1], normal[2]}, Vector3::Distance(sv, p), true};
    if (hit) *hit = h;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>* corners) const {
    if (corners) corners->clear();
    const NavBuildSettings& st = data_->settings;
    const float ext[3] = {st.agentRadius * 2 + st.cellSize, st.agentHeight, st.agentRadius * 2 + st.cellSize};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    float sa[3], sb[3];
    dtPolyRef ra = data_->Nearest(a, ext, sa), rb = data_->Nearest(b, ext, sb);
    if (!ra || !rb) return false;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int n = 0;
    if (dtStatusFailed(data_->query->findPath(ra, rb, sa, sb, &data_->filter, polys.data(), &n, kMaxPathPolys)) ||
        n == 0)
        return false;
    // An unreachable goal: aim for the closest point of the last polygon reached.
    if (polys[size_t(n) - 1] != rb) data_->query->closestPointOnPoly(polys[size_t(n) - 1], sb, sb, nullptr);
    std::vector<float> pts(size_t(kMaxPathPolys) * 3);
    int count = 0;
    if (dtStatusFailed(data_->query->findStraightPath(sa, sb, polys.data(), n, pts.data(), nullptr, nullptr, &count,
                                                      kMaxPathPolys)))
        return false;
    // With null corners the call only tells whether a path was found. True also covers a partial
    // path, so a caller that must arrive has to compare the last corner with its goal.
    if (corners)
        for (int i = 0; i < count; ++i) corners->push_back({pts[size_t(i) * 3], pts[size_t(i) * 3 + 1], pts[size_t(i) * 3 + 2]});
    return true;
}

}  // namespace nh
