/*
 * Checks a Detour tile blob before it is used and returns the first problem found as text, or an
 * empty string when there is none. The header comes first, then the section sizes its counts
 * imply, then the contents of the sections. The order is essential: each stage relies on the
 * earlier ones to keep its own reads inside the blob.
 */
#include "engine/nav/NavTileCheck.hpp"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>

namespace nh {

namespace {

// Rounds up to a multiple of 4, as Detour pads its sections: 5 becomes 8, 8 stays 8. It works in
// 64 bits so large counts cannot overflow.
int64_t Align4(int64_t n) { return (n + 3) & ~int64_t(3); }

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

// Only reads the blob. maxPolysPerTile is the limit of the mesh the tile is meant for.
std::string CheckDetourTile(const unsigned char* data, int size, int maxPolysPerTile) {
    // The comparison is signed, so a negative size is rejected here too.
    if (!data || size < int(sizeof(dtMeshHeader))) return "tile shorter than its header";
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return "tile of another format";
    // Everything below multiplies, adds or loops over these counts and assumes they are not
    // negative.
    for (int n : {h->polyCount, h->vertCount, h->maxLinkCount, h->detailMeshCount, h->detailVertCount,
                  h->detailTriCount, h->bvNodeCount, h->offMeshConCount, h->offMeshBase})
        if (n < 0) return "negative count in a tile";
    // Detour keeps a free list through the links and writes the last one unconditionally.
    if (h->polyCount == 0 || h->maxLinkCount == 0) return "tile without polygons or links";
    if (h->polyCount > maxPolysPerTile) return "tile with more polygons than the mesh allows";
    // Vertex indices are 16-bit.
    if (h->vertCount > 0xffff) return "tile with too many vertices";
    if (!Finite(h->bmin, 3) || !Finite(h->bmax, 3) || !std::isfinite(h->bvQuantFactor) ||
        !std::isfinite(h->walkableClimb) || !std::isfinite(h->walkableHeight) || !std::isfinite(h->walkableRadius))
        return "tile with non-finite bounds";
    if (h->bvNodeCount > 0 && !(h->bvQuantFactor > 0)) return "tile with a bad tree scale";

    // The layout Detour assumes when it points into the blob.
    const int64_t header = Align4(sizeof(dtMeshHeader));
    const int64_t verts = Align4(int64_t(sizeof(float)) * 3 * h->vertCount);
    const int64_t polys = Align4(int64_t(sizeof(dtPoly)) * h->polyCount);
    const int64_t links = Align4(int64_t(sizeof(dtLink)) * h->maxLinkCount);
    const int64_t details = Align4(int64_t(sizeof(dtPolyDetail)) * h->detailMeshCount);
    const int64_t detailVerts = Align4(int64_t(sizeof(float)) * 3 * h->detailVertCount);
    const int64_t detailTris = Align4(int64_t(4) * h->detailTriCount);
    const int64_t bv = Align4(int64_t(sizeof(dtBVNode)) * h->bvNodeCount);
    const int64_t offMesh = Align4(int64_t(sizeof(dtOffMeshConnection)) * h->offMeshConCount);
    // The match must be exact, so trailing bytes are refused as well as a short blob.
    if (header + verts + polys + links + details + detailVerts + detailTris + bv + offMesh != int64_t(size))
        return "tile whose counts do not match its size";

    const unsigned char* d = data + header;
    const auto* v = reinterpret_cast<const float*>(d);
    d += verts;
    const auto* p = reinterpret_cast<const dtPoly*>(d);
    // The links are stepped over unread, since Detour rebuilds them when the tile is added.
    d += polys + links;
    const auto* dm = reinterpret_cast<const dtPolyDetail*>(d);
    d += details;
    const auto* dv = reinterpret_cast<const float*>(d);
    d += detailVerts;
    const unsigned char* dt = d;
    d += detailTris;
    const auto* nodes = reinterpret_cast<const dtBVNode*>(d);
    d += bv;
    const auto* cons = reinterpret_cast<const dtOffMeshConnection*>(d);

    if (!Finite(v, 3 * h->vertCount) || !Finite(dv, 3 * h->detailVertCount)) return "tile with non-finite vertices";
    if (h->offMeshConCount > 0 && h->offMeshBase + h->offMeshConCount > h->polyCount)
        return "tile whose off-mesh links lie outside its polygons";

    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& poly = p[i];
        const bool offMeshPoly = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // An off-mesh polygon is a segment with two ends; a ground polygon needs at least three
        // vertices.
        if (poly.vertCount > DT_VERTS_PER_POLYGON || poly.vertCount < (offMeshPoly ? 2 : 3))
            return "polygon with a bad vertex count";
        if (offMeshPoly && poly.vertCount != 2) return "off-mesh polygon with a bad vertex count";
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h->vertCount) return "polygon vertex out of range";
            // Zero means no neighbour and the DT_EXT_LINK bit marks an edge on the tile border.
            // Other values are a polygon index plus one: 5 means polygon 4, so polyCount must be
            // at least 5.
            const unsigned short nei = poly.neis[j];
            if (!(nei & DT_EXT_LINK) && nei != 0 && nei - 1 >= h->polyCount) return "polygon neighbour out of range";
        }
        // Off-mesh polygons have no detail mesh, so the checks below do not apply.
        if (offMeshPoly) continue;
        // Queries read the detail mesh of every ground polygon by its index.
        if (i >= h->detailMeshCount) return "polygon without a detail mesh";
        const dtPolyDetail& pd = dm[i];
        // The bases are unsigned 32-bit values, so the sums are widened to keep them from wrapping
        // back into range.
        if (int64_t(pd.vertBase) + pd.vertCount > h->detailVertCount ||
            int64_t(pd.triBase) + pd.triCount > h->detailTriCount)
            return "detail mesh out of range";
        for (int t = 0; t < pd.triCount; ++t) {
            // Four bytes per triangle: three indices, then edge flags, which are not an index.
            // Indices count the polygon's own vertices first, then its detail vertices: with 4 and
            // 2 of them, 0 to 5 are valid and 4 is the first detail vertex.
            const unsigned char* tri = dt + 4 * (int64_t(pd.triBase) + t);
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + pd.vertCount) return "detail triangle index out of range";
        }
    }
    for (int i = 0; i < h->bvNodeCount; ++i) {
        // A negative value is the distance to jump when the node is missed: -3 at node 2 leads to
        // node 5. Landing exactly on bvNodeCount is allowed, as that ends the walk.
        const int idx = nodes[i].i;
        // A leaf names a polygon; an inner node's escape skips its subtree.
        if (idx >= 0 ? idx >= h->polyCount : int64_t(i) - idx > h->bvNodeCount) return "tree node out of range";
    }
    for (int i = 0; i < h->offMeshConCount; ++i) {
        const dtOffMeshConnection& c = cons[i];
        // The index is tested first because the type lookup reads p at that position.
        if (c.poly >= h->polyCount || p[c.poly].getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
            return "off-mesh link to a bad polygon";
        // The six floats are the two end points, three each.
        if (!Finite(c.pos, 6) || !std::isfinite(c.rad)) return "off-mesh link with non-finite ends";
    }
    return {};
}

}  // namespace nh
