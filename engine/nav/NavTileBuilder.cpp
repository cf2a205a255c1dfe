/*
 * Cuts the input triangles into a grid of square tiles and turns each into a Detour data blob.
 * Build derives the Recast settings, classifies the triangles and lists which of them each tile
 * needs, all before a thread starts. Workers then claim tile numbers from an atomic counter and
 * run BuildTile, which only reads the shared state and writes to that tile's own slots. Once the
 * workers have joined, the tiles that produced data are moved to the output in grid order, so the
 * order does not depend on thread timing.
 */
#include "engine/nav/NavTileBuilder.hpp"

#include "engine/core/CpuCount.hpp"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "engine/core/Log.hpp"

namespace nh {

// The blobs come from dtCreateNavMeshData, which uses Detour's allocator, so they must go back
// through dtFree and not delete.
void NavTileSet::DetourFree::operator()(unsigned char* p) const { dtFree(p); }

namespace {

// A polygon whose flags are zero fails Detour's default query filter, so each ground polygon needs
// at least one bit set.
constexpr unsigned short kWalkFlag = 1;

// Tile (x, z) starts at bmin plus x or z times tileWidth, in world units; the border is not part
// of it.
struct Grid {
    float bmin[3], bmax[3];
    int tilesX = 0, tilesZ = 0;
    float tileWidth = 0;
};

// Everything one tile build reads; shared, read-only.
struct Shared {
    // Borrowed: the input must stay alive and unchanged until the workers have joined.
    const NavBuildInput* input;
    rcConfig cfg;
    Grid grid;
    std::vector<unsigned char> triArea;          // Recast area per triangle
    std::vector<float> meshMinY, meshMaxY;       // per mesh, for carving obstacle footprints
    // Indexed z * tilesX + x. A triangle is listed in each tile whose bordered area its bounds
    // reach, so neighbours share some.
    std::vector<std::vector<int>> tileTris;      // triangle indices touching each tile
};

// Frees whatever was allocated on each early return of BuildTile. The Recast free functions accept
// null, so stages not reached need no check.
struct RecastScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Builds one tile; false with no data when the tile has nothing walkable.
bool BuildTile(const Shared& sh, rcContext& ctx, int tx, int tz, NavTileSet::Tile& out, int& polyCount) {
    const std::vector<int>& tris = sh.tileTris[size_t(tz) * sh.grid.tilesX + tx];
    if (tris.empty()) return false;
    const NavBuildInput& in = *sh.input;
    rcConfig cfg = sh.cfg;
    const float tw = sh.grid.tileWidth;
    // The field reaches borderSize cells past the tile on each side, so erosion and regions see
    // the neighbours' geometry and edges match up. With tileWidth 16, cells of 0.25 and a border
    // of 5, tile 1 spans 14.75 to 33.25: 74 cells, which is tileSize 64 plus 2 * 5, as cfg.width
    // expects.
    cfg.bmin[0] = sh.grid.bmin[0] + tx * tw - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = sh.grid.bmin[1];
    cfg.bmin[2] = sh.grid.bmin[2] + tz * tw - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = sh.grid.bmin[0] + (tx + 1) * tw + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = sh.grid.bmax[1];
    cfg.bmax[2] = sh.grid.bmin[2] + (tz + 1) * tw + cfg.borderSize * cfg.cs;

    RecastScratch s;
    s.solid = rcAllocHeightfield();
    if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;

    std::vector<int> local;
    std::vector<unsigned char> areas;
    local.reserve(tris.size() * 3);
    areas.reserve(tris.size());
    bool anyWalkable = false;
    // Indices still refer to the full vertex array; only the triangle list is cut down. Unwalkable
    // triangles are rasterized too, because they still limit the headroom over the floor below.
    for (int t : tris) {
        local.insert(local.end(), {in.triangles()[t * 3], in.triangles()[t * 3 + 1], in.triangles()[t * 3 + 2]});
        areas.push_back(sh.triArea[t]);
        anyWalkable |= sh.triArea[t] != RC_NULL_AREA;
    }
    if (!anyWalkable) return false;
    const int nv = int(in.vertices().size() / 3);
    if (!rcRasterizeTriangles(&ctx, in.vertices().data(), nv, local.data(), areas.data(), int(areas.size()), *s.solid,
                              cfg.walkableClimb))
        return false;

    // Order matters: this filter can turn an unwalkable span walkable when it is a small step
    // above a walkable one, and the next two may then reject it for a ledge or low headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);

    s.chf = rcAllocCompactHeightfield();
    if (!s.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.chf))
        return false;
    // Later stages read only the compact field, so the larger one goes early; clearing the pointer
    // keeps the destructor from freeing it twice.
    rcFreeHeightField(s.solid);
    s.solid = nullptr;

    // Obstacles carve their whole footprint, so flat markers and open-bottomed blocks block too;
    // done before erosion so agents keep their radius off the carved edge.
    const float climb = sh.input->settings.agentMaxClimb;
    for (int t : tris) {
        if (in.areas()[t] != NavArea::NotWalkable) continue;
        float v[9];
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) v[k * 3 + c] = in.vertices()[in.triangles()[t * 3 + k] * 3 + c];
        const uint32_t m = in.meshOfTriangle()[t];
        // Each triangle marks its footprint over the height range of its whole mesh, not just its
        // own. A mesh from 0.2 to 1.2 with climb 0.4 and cell height 0.2 blocks surfaces from -0.2
        // to 1.4, including the floor it stands on.
        rcMarkConvexPolyArea(&ctx, v, 3, sh.meshMinY[m] - climb, sh.meshMaxY[m] + cfg.ch, RC_NULL_AREA, *s.chf);
    }

    // The regions are grown from the distance field, which must be computed after erosion has
    // settled the walkable cells.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.chf)) return false;
    if (!rcBuildDistanceField(&ctx, *s.chf)) return false;
    if (!rcBuildRegions(&ctx, *s.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    s.cset = rcAllocContourSet();
    if (!s.cset || !rcBuildContours(&ctx, *s.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.cset)) return false;
    if (s.cset->nconts == 0) return false;

    s.pmesh = rcAllocPolyMesh();
    if (!s.pmesh || !rcBuildPolyMesh(&ctx, *s.cset, cfg.maxVertsPerPoly, *s.pmesh)) return false;
    s.dmesh = rcAllocPolyMeshDetail();
    if (!s.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *s.pmesh, *s.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *s.dmesh))
        return false;
    if (s.pmesh->npolys == 0) return false;
    // Detour's 16-bit vertex indices cannot cover this many, and dtCreateNavMeshData would refuse
    // too; testing here lets the log name the tile.
    if (s.pmesh->nverts >= 0xffff) {
        Log::Error("navmesh tile (", tx, ", ", tz, ") has too many vertices; use a smaller tileSize");
        return false;
    }

    // Recast's walkable id becomes Detour area 0, the index queries use to look up the area's
    // cost.
    for (int i = 0; i < s.pmesh->npolys; ++i) {
        if (s.pmesh->areas[i] == RC_WALKABLE_AREA) s.pmesh->areas[i] = 0;
        s.pmesh->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams p{};
    p.verts = s.pmesh->verts;
    p.vertCount = s.pmesh->nverts;
    p.polys = s.pmesh->polys;
    p.polyAreas = s.pmesh->areas;
    p.polyFlags = s.pmesh->flags;
    p.polyCount = s.pmesh->npolys;
    p.nvp = s.pmesh->nvp;
    p.detailMeshes = s.dmesh->meshes;
    p.detailVerts = s.dmesh->verts;
    p.detailVertsCount = s.dmesh->nverts;
    p.detailTris = s.dmesh->tris;
    p.detailTriCount = s.dmesh->ntris;
    // These three are in world units, unlike the cell counts of the same names in cfg.
    p.walkableHeight = in.settings.agentHeight;
    p.walkableRadius = in.settings.agentRadius;
    p.walkableClimb = in.settings.agentMaxClimb;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are those of the tile proper.
    rcVcopy(p.bmin, s.pmesh->bmin);
    rcVcopy(p.bmax, s.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return false;
    out.x = tx;
    out.z = tz;
    // Ownership of the blob passes to the tile here. On the failing paths data stays null, which
    // is how Build recognises an empty tile.
    out.data.reset(data);
    out.size = size;
    polyCount = s.pmesh->npolys;
    return true;
}

}  // namespace

// With no triangles it returns 0 and an empty tile list, leaving origin and tileWidth untouched.
int NavTileBuilder::Build(const NavBuildInput& input, NavTileSet& out) {
    out.tiles.clear();
    out.maxPolysPerTile = 0;
    const NavBuildSettings& st = input.settings;
    if (input.triangleCount() == 0) return 0;

    Shared sh;
    sh.input = &input;
    const int nv = int(input.vertices().size() / 3);
    rcCalcBounds(input.vertices().data(), nv, sh.grid.bmin, sh.grid.bmax);
    // Room above the highest surface so agents standing on it still fit in the heightfield.
    sh.grid.bmax[1] += st.agentHeight + st.cellHeight;
    // Recast rounds surfaces up to the next cell; this puts the lowest floor exactly on a cell top.
    sh.grid.bmin[1] -= st.cellHeight * 0.999f;

    rcConfig& cfg = sh.cfg;
    cfg = rcConfig{};
    cfg.cs = st.cellSize;
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = st.agentMaxSlope;
    // Rounding goes to the stricter side: with cells of 0.3, a height of 2.0 becomes 7 cells, a
    // climb of 0.5 becomes 1 and a radius of 0.5 becomes 2.
    cfg.walkableHeight = int(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(st.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(st.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = st.edgeMaxError;
    // The setting is the side of a square in cells and Recast wants its area: 8 gives 64.
    cfg.minRegionArea = int(st.minRegionSize * st.minRegionSize);
    cfg.mergeRegionArea = int(st.mergeRegionSize * st.mergeRegionSize);
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = std::max(8, st.tileSize);
    // Erosion eats walkableRadius cells inward from the field's rim, so the border must be wider
    // than that or the tile's own edge would shrink.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = st.detailSampleDistance < 0.9f ? 0 : cfg.cs * st.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * st.detailSampleMaxError;

    sh.grid.tileWidth = cfg.tileSize * cfg.cs;
    int gw = 0, gh = 0;
    rcCalcGridSize(sh.grid.bmin, sh.grid.bmax, cfg.cs, &gw, &gh);
    // Rounds up: 130 cells with tileSize 64 give 193 / 64 = 3 tiles. The minimum of 1 covers input
    // with no extent on an axis.
    sh.grid.tilesX = std::max(1, (gw + cfg.tileSize - 1) / cfg.tileSize);
    sh.grid.tilesZ = std::max(1, (gh + cfg.tileSize - 1) / cfg.tileSize);

    // Per-triangle area and per-mesh height range.
    const size_t nt = input.triangleCount();
    const float walkThr = std::cos(st.agentMaxSlope / 180.0f * 3.14159265f);
    sh.triArea.resize(nt);
    sh.meshMinY.assign(input.meshCount(), 1e30f);
    sh.meshMaxY.assign(input.meshCount(), -1e30f);
    const float* vx = input.vertices().data();
    const int* ti = input.triangles().data();
    sh.tileTris.resize(size_t(sh.grid.tilesX) * sh.grid.tilesZ);
    const float border = cfg.borderSize * cfg.cs;
    for (size_t t = 0; t < nt; ++t) {
        const float* a = vx + ti[t * 3] * 3;
        const float* b = vx + ti[t * 3 + 1] * 3;
        const float* c = vx + ti[t * 3 + 2] * 3;
        float e0[3], e1[3], n[3];
        rcVsub(e0, b, a);
        rcVsub(e1, c, a);
        rcVcross(n, e0, e1);
        const float len = std::sqrt(rcVdot(n, n));
        // The normal's vertical share is compared with the cosine of the slope limit, about 0.707
        // for 45 degrees. The absolute value makes winding irrelevant, and zero-area triangles
        // count as unwalkable.
        const bool flatEnough = len > 0 && std::fabs(n[1]) / len > walkThr;
        sh.triArea[t] = input.areas()[t] == NavArea::Walkable && flatEnough ? RC_WALKABLE_AREA : RC_NULL_AREA;
        const uint32_t m = input.meshOfTriangle()[t];
        sh.meshMinY[m] = std::min({sh.meshMinY[m], a[1], b[1], c[1]});
        sh.meshMaxY[m] = std::max({sh.meshMaxY[m], a[1], b[1], c[1]});

        // Widened by the border so a tile also gets triangles that only touch its margin. With
        // tileWidth 16 and border 1.25, a triangle ending at 15.5 reaches 16.75 and is listed in
        // tile 1 as well. Clamping pulls the overhang at the grid's rim back inside.
        const float minX = std::min({a[0], b[0], c[0]}) - border, maxX = std::max({a[0], b[0], c[0]}) + border;
        const float minZ = std::min({a[2], b[2], c[2]}) - border, maxZ = std::max({a[2], b[2], c[2]}) + border;
        const int x0 = std::clamp(int(std::floor((minX - sh.grid.bmin[0]) / sh.grid.tileWidth)), 0, sh.grid.tilesX - 1);
        const int x1 = std::clamp(int(std::floor((maxX - sh.grid.bmin[0]) / sh.grid.tileWidth)), 0, sh.grid.tilesX - 1);
        const int z0 = std::clamp(int(std::floor((minZ - sh.grid.bmin[2]) / sh.grid.tileWidth)), 0, sh.grid.tilesZ - 1);
        const int z1 = std::clamp(int(std::floor((maxZ - sh.grid.bmin[2]) / sh.grid.tileWidth)), 0, sh.grid.tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) sh.tileTris[size_t(z) * sh.grid.tilesX + x].push_back(int(t));
    }

    const int tileTotal = sh.grid.tilesX * sh.grid.tilesZ;
    int threads = st.threads > 0 ? st.threads : UsableCpuCount();
    // More threads than tiles would find nothing to do.
    threads = std::clamp(threads, 1, tileTotal);

    // Sized up front and not resized while workers run, so each can write its own slot without a
    // lock.
    std::vector<NavTileSet::Tile> built(static_cast<size_t>(tileTotal));
    std::vector<int> polys(size_t(tileTotal), 0);
    std::atomic<int> next{0};
    auto worker = [&]() {
        rcContext ctx(false);
        for (int i = next.fetch_add(1); i < tileTotal; i = next.fetch_add(1))
            BuildTile(sh, ctx, i % sh.grid.tilesX, i / sh.grid.tilesX, built[size_t(i)], polys[size_t(i)]);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well.
    for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();

    rcVcopy(out.origin, sh.grid.bmin);
    out.tileWidth = sh.grid.tileWidth;
    for (int i = 0; i < tileTotal; ++i) {
        if (!built[size_t(i)].data) continue;
        out.maxPolysPerTile = std::max(out.maxPolysPerTile, polys[size_t(i)]);
        out.tiles.push_back(std::move(built[size_t(i)]));
    }
    return threads;
}

}  // namespace nh
