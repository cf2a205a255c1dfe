/*
 * Turns a list of renderers into sorted draw items for one view. Update groups static renderers
 * into chunks by material value, ground cell, layer and shadow flags, and regroups only when their
 * combined signature changes. Plan then culls chunks and moving renderers against the view,
 * appends matrices and colours to instances_, and points each draw item at its first instance
 * there. Merged meshes and their tiles are built the first time a plan needs them. Update has to
 * run before Plan whenever static content changed, since Plan draws static renderers only through
 * their chunks.
 */
#include "engine/render/BatchPlanner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/OcclusionBuffer.hpp"

namespace nh {

namespace {
// The result depends on the order of the calls, so the same static renderers listed in another
// order give another signature and cause a regroup.
inline uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
inline uint64_t PtrBits(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

// The draw order's key: the surface kind first, since each kind has its own shader program.
uint64_t SortState(const Material& m) { return uint64_t(m.surface) << 59 | m.StateKey() >> 5; }

// Covers what grouping and merging read from a renderer. Anything new that affects a merged mesh
// has to be mixed in here, or stale chunks would be kept. The flags are packed without overlap: a
// caster on layer 3 that is not detail gives 1 | 0 | 12 = 13.
uint64_t MemberSignature(const MeshRenderer* r) {
    uint64_t h = Mix(r->GetInstanceID(), r->mesh ? r->mesh->uid() : 0);
    h = Mix(h, r->mesh ? r->mesh->version() : 0);
    h = Mix(h, r->transform()->version());
    h = Mix(h, uint64_t(r->castShadows) | uint64_t(r->detail) << 1 | (uint64_t(r->gameObject()->layer) << 2));
    // By value: an edited material regroups like a swapped one (chunks are keyed by value).
    for (auto& m : r->materials) h = Mix(h, m ? m->ValueKey() : 0);
    return h;
}
}  // namespace

// Cell coordinates can be negative; going through uint32_t keeps them to 32 bits, so -1 becomes
// 0xFFFFFFFF rather than a value with all 64 bits set. The two flags fill the low bits under the
// layer.
size_t BatchPlanner::ChunkKeyHash::operator()(const ChunkKey& k) const {
    uint64_t h = Mix(k.material, uint64_t(uint32_t(k.cx)));
    h = Mix(h, uint64_t(uint32_t(k.cz)));
    return size_t(Mix(h, uint64_t(k.layer) * 4 + uint64_t(k.casts) * 2 + k.detail));
}

void BatchPlanner::Update(const std::vector<MeshRenderer*>& renderers) {
    // The tiling and whether dressing is kept apart are part of the grouping: a quality change
    // that moves them regroups and rebuilds the merged meshes.
    uint64_t sig = Mix(0x1234, uint64_t(std::lround(tileSize * 16)) << 1 | uint64_t(detailDistance > 0));
    // Moving renderers are left out, so their motion never causes a regroup. The tile size above
    // counts in sixteenths: 8.0 and 8.02 both round to 128 and keep the grouping.
    for (MeshRenderer* r : renderers)
        if (r->isStatic) sig = Mix(sig, MemberSignature(r));
    if (sig != staticSignature_) {
        const bool retile = tileSize != builtTileSize_;
        staticSignature_ = sig;
        builtTileSize_ = tileSize;
        Regroup(renderers, retile);
    }
}

// Rebuilds the chunk list from nothing, so chunk and group indices from before the call are no
// longer valid. Merged meshes are the costly part and are carried over at the end where a chunk's
// key and content hash both match.
void BatchPlanner::Regroup(const std::vector<MeshRenderer*>& renderers, bool retile) {
    ++regroups_;
    std::vector<Chunk> old = std::move(chunks_);
    chunks_.clear();
    std::unordered_map<ChunkKey, size_t, ChunkKeyHash> index;
    float cell = std::max(1.0f, cellSize);
    for (MeshRenderer* r : renderers) {
        if (!r->isStatic || !r->mesh || r->materials.empty()) continue;
        Bounds b = r->bounds();
        // Floor, not truncation, keeps the cells around the origin apart: with 20 metre cells, x =
        // -5 falls in cell -1 and x = 5 in cell 0. The whole renderer goes by its centre, so its
        // bounds may reach beyond the cell.
        int cx = int(std::floor(b.center.x / cell)), cz = int(std::floor(b.center.z / cell));
        for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
            // When a mesh has more sub-meshes than materials, the last material serves the rest:
            // four sub-meshes with two materials use 0, 1, 1, 1. The planning code picks materials
            // by the same rule.
            const auto& mat = r->materials[size_t(std::min<int>(s, int(r->materials.size()) - 1))];
            if (!mat) continue;
            // Dressing keeps to its own chunks only where it has a distance of its own.
            ChunkKey key{mat->ValueKey(), cx, cz, r->gameObject()->layer, r->castShadows, r->detail && detailDistance > 0};
            auto [it, fresh] = index.try_emplace(key, chunks_.size());
            if (fresh) {
                chunks_.push_back({});
                chunks_.back().key = key;
                chunks_.back().material = mat;
                chunks_.back().bounds = b;
            }
            Chunk& c = chunks_[it->second];
            // A renderer joins once per sub-mesh, so one with several materials can belong to
            // several chunks.
            c.members.push_back({r, s});
            c.bounds.Encapsulate(b);
            c.contentHash = Mix(Mix(c.contentHash, MemberSignature(r)), uint64_t(s));
        }
    }
    // The depth passes draw a region's opaque casters as one.
    casterGroups_.clear();
    std::unordered_map<ChunkKey, size_t, ChunkKeyHash> groupIndex;
    for (size_t i = 0; i < chunks_.size(); ++i) {
        const Chunk& c = chunks_[i];
        if (!c.key.casts || c.material->transparent) continue;
        // The material is zero and detail is left out, so chunks of one cell and layer share a
        // group whatever their materials: a depth pass can draw them together.
        ChunkKey gk{0, c.key.cx, c.key.cz, c.key.layer, true};
        auto [it, fresh] = groupIndex.try_emplace(gk, casterGroups_.size());
        if (fresh) {
            casterGroups_.push_back({});
            casterGroups_.back().bounds = c.bounds;
            casterGroups_.back().layer = c.key.layer;
        }
        casterGroups_[it->second].chunks.push_back(int(i));
        casterGroups_[it->second].bounds.Encapsulate(c.bounds);
    }
    // Unchanged chunks keep their merged mesh.
    std::unordered_map<ChunkKey, size_t, ChunkKeyHash> oldIndex;
    for (size_t i = 0; i < old.size(); ++i) oldIndex[old[i].key] = i;
    for (auto& c : chunks_) {
        auto it = oldIndex.find(c.key);
        // A changed tile size rules out reuse even for equal content, because the old mesh's
        // indices are ordered by the old tiles. Caster groups carry nothing over; their meshes are
        // merged again on next use.
        if (!retile && it != oldIndex.end() && old[it->second].contentHash == c.contentHash) {
            c.mesh = old[it->second].mesh;
            c.tiles = std::move(old[it->second].tiles);
        }
    }
}

// Builds the chunk's merged mesh and its tiles on first use. The members' transforms go into the
// merge, so the result is in world space and is later drawn with an identity matrix.
const Mesh* BatchPlanner::ChunkMesh(int i) {
    Chunk& c = chunks_[size_t(i)];
    if (!c.mesh) {
        std::vector<Mesh::MergeItem> parts;
        parts.reserve(c.members.size());
        // Sub-meshes are merged by copying only their index range.
        for (auto& m : c.members) {
            const Mesh& src = *m.renderer->mesh;
            // A mesh with a single sub-mesh is passed on as it is, which spares a copy.
            if (src.subMeshCount() == 1) {
                parts.push_back({m.renderer->mesh, m.renderer->transform()->localToWorldMatrix(), Color::white()});
                continue;
            }
            auto part = std::make_shared<Mesh>();
            SubMesh sm = src.GetSubMesh(m.subMesh);
            part->vertices = src.vertices;
            part->normals = src.normals;
            part->colors = src.colors;
            part->uv = src.uv;
            // Indices still point into the full vertex arrays copied above, so they need no
            // renumbering. The end is capped at the index count in case the sub-mesh's range runs
            // past it.
            part->indices.assign(src.indices.begin() + sm.indexStart,
                                 src.indices.begin() + std::min<size_t>(src.indices.size(), sm.indexStart + sm.indexCount));
            part->MarkModified();
            parts.push_back({part, m.renderer->transform()->localToWorldMatrix(), Color::white()});
        }
        c.mesh = Mesh::Merge(parts);
        c.mesh->name = "StaticChunk";
        SortIntoTiles(*c.mesh, c.bounds, c.tiles);
    }
    return c.mesh.get();
}

// Reorders a merged mesh's triangles by the tile their centre falls in (rows of a grid over its
// ground plan), so that each tile is one index range with its own bounds.
void BatchPlanner::SortIntoTiles(Mesh& mesh, const Bounds& bounds, std::vector<Tile>& tiles) const {
    tiles.clear();
    const size_t tris = mesh.indices.size() / 3;
    const Vector3 lo = bounds.min(), size = bounds.size();
    // The 0.05 lets a chunk overhang by a twentieth of a tile without gaining another column: with
    // 10 metre tiles, 30.4 metres gives ceil(2.99) = 3 and 31 metres gives ceil(3.05) = 4. The
    // clamp keeps at least one and at most 64 tiles a side.
    const int nx = tileSize > 0 ? std::clamp(int(std::ceil(size.x / tileSize - 0.05f)), 1, 64) : 1;
    const int nz = tileSize > 0 ? std::clamp(int(std::ceil(size.z / tileSize - 0.05f)), 1, 64) : 1;
    if (nx * nz == 1 || tris == 0) {
        tiles.push_back({{0, uint32_t(mesh.indices.size())}, mesh.bounds()});
        return;
    }
    auto& v = mesh.vertices;
    std::vector<int> tileOf(tris);
    // A counting sort by tile. Counts are stored one slot up, so that after the running sum
    // counts[i] is tile i's first triangle and counts[i + 1] its end: tiles with 2, 0 and 3
    // triangles go from 0, 2, 0, 3 to 0, 2, 2, 5.
    std::vector<uint32_t> counts(size_t(nx * nz) + 1, 0);
    for (size_t t = 0; t < tris; ++t) {
        const Vector3 m = (v[mesh.indices[3 * t]] + v[mesh.indices[3 * t + 1]] + v[mesh.indices[3 * t + 2]]) / 3.0f;
        int tx = std::clamp(int((m.x - lo.x) / size.x * float(nx)), 0, nx - 1);
        int tz = std::clamp(int((m.z - lo.z) / size.z * float(nz)), 0, nz - 1);
        tileOf[t] = tz * nx + tx;
        ++counts[size_t(tileOf[t]) + 1];
    }
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    std::vector<uint32_t> sorted(tris * 3);
    // A separate write position for each tile, because counts is needed unchanged for the ranges
    // below. Triangles keep their relative order within a tile.
    std::vector<uint32_t> next(counts.begin(), counts.end() - 1);
    for (size_t t = 0; t < tris; ++t) {
        uint32_t at = next[size_t(tileOf[t])]++ * 3;
        for (int k = 0; k < 3; ++k) sorted[at + uint32_t(k)] = mesh.indices[3 * t + size_t(k)];
    }
    mesh.indices = std::move(sorted);
    mesh.MarkModified();
    for (int i = 0; i < nx * nz; ++i) {
        const uint32_t first = counts[size_t(i)], count = counts[size_t(i) + 1] - first;
        // Empty tiles are dropped, so an index into tiles is not a grid position. The remaining
        // ranges still lie back to back in the index list, which RangeOf relies on to join
        // neighbours.
        if (count == 0) continue;
        // Bounds are taken from the triangles' corners, not from the grid: a triangle is placed by
        // its centre and may stick out of its tile, and culling by the grid cell would drop it
        // while still in view.
        Bounds b = Bounds::FromMinMax(v[mesh.indices[first * 3]], v[mesh.indices[first * 3]]);
        for (uint32_t k = first * 3; k < (first + count) * 3; ++k) b.Encapsulate(v[mesh.indices[k]]);
        tiles.push_back({{first * 3, count * 3}, b});
    }
}

// A tile outside the list, such as -1, means the whole mesh, and a count past the end is cut to
// the last tile. For ranges starting at 0, 30 and 42 with 30, 12 and 60 indices, tile 1 with count
// 2 gives start 30 and 42 + 60 - 30 = 72 indices.
SubMesh BatchPlanner::RangeOf(const std::vector<Tile>& tiles, const Mesh& m, int tile, int count) {
    if (tile < 0 || tile >= int(tiles.size())) return {0, uint32_t(m.indices.size())};
    const int last = std::clamp(tile + count - 1, tile, int(tiles.size()) - 1);
    const SubMesh& a = tiles[size_t(tile)].range;
    const SubMesh& b = tiles[size_t(last)].range;
    return {a.indexStart, b.indexStart + b.indexCount - a.indexStart};
}

SubMesh BatchPlanner::TileRange(int chunk, int tile, int count) {
    // Fetching the mesh comes first because it also fills the chunk's tiles on first use.
    const Mesh* m = ChunkMesh(chunk);
    return RangeOf(chunks_[size_t(chunk)].tiles, *m, tile, count);
}

SubMesh BatchPlanner::CasterTileRange(int group, int tile, int count) {
    const Mesh* m = CasterMesh(group);
    return RangeOf(casterGroups_[size_t(group)].tiles, *m, tile, count);
}

int BatchPlanner::TileCount(int chunk) {
    ChunkMesh(chunk);
    return int(chunks_[size_t(chunk)].tiles.size());
}

const Mesh* BatchPlanner::CasterMesh(int g) {
    CasterGroup& group = casterGroups_[size_t(g)];
    if (!group.mesh) {
        std::vector<Mesh::MergeItem> parts;
        for (int c : group.chunks) {
            // Called for its effect of building the chunk's mesh, which the next line reads. That
            // mesh is already in world space, hence the identity matrix.
            ChunkMesh(c);
            parts.push_back({chunks_[size_t(c)].mesh, Matrix4x4::Identity(), Color::white()});
        }
        group.mesh = Mesh::Merge(parts);
        group.mesh->name = "StaticCasters";
        SortIntoTiles(*group.mesh, group.bounds, group.tiles);
    }
    return group.mesh.get();
}

// Each skinned renderer is a draw of its own (its bones are its own); shadows only near the eye.
void BatchPlanner::PlanSkinned(const SkinnedMeshRenderer& r, const Bounds& b, float dist, bool castersOnly,
                               std::vector<DrawItem>& opaque, std::vector<DrawItem>* transparent) {
    // Shadow range and detail level go by the distance to the eye, not to the pass's viewer held
    // in dist, so the choice of mesh does not shift with the viewer a pass is planned for. A
    // shadowDistance of 0 never passes the test below, so such a renderer casts nothing.
    const float eyeDist = (b.center - eye).magnitude();
    if (castersOnly && !(eyeDist < r.shadowDistance * skinDetailScale)) return;
    const bool far =
        r.lodMesh && r.lodMesh->skinned() && r.lodDistance > 0 && eyeDist > r.lodDistance * skinDetailScale;
    // The farthest mesh is taken only when the middle one already applies; without a usable
    // lodMesh the full mesh stays in use at any distance.
    const bool farthest = far && r.farMesh && r.farMesh->skinned() && skinFarDistance > 0 && eyeDist > skinFarDistance;
    const Mesh* mesh = farthest ? r.farMesh.get() : far ? r.lodMesh.get() : r.mesh.get();
    auto matOf = [&](int s) { return r.materials[size_t(std::min<int>(s, int(r.materials.size()) - 1))].get(); };
    const int subs = mesh->subMeshCount();
    DrawItem d;
    d.mesh = mesh;
    d.skin = &r;
    d.distance = dist;
    if (castersOnly) {
        // A depth pass can draw all parts at once, marked by sub-mesh -1, if each has an opaque
        // material. One missing or transparent material sends the renderer through the loop below,
        // which skips just those parts.
        bool whole = true;
        for (int s = 0; s < subs && whole; ++s) whole = matOf(s) && !matOf(s)->transparent;
        if (whole) {
            d.material = matOf(0);
            d.subMesh = -1;
            d.firstInstance = uint32_t(instances_.size());
            instances_.push_back({Matrix4x4::Identity(), Color::white()});
            opaque.push_back(d);
            return;
        }
    }
    for (int s = 0; s < subs; ++s) {
        const Material* mat = matOf(s);
        if (!mat || (mat->transparent && (castersOnly || !transparent))) continue;
        d.material = mat;
        d.subMesh = s;
        d.state = castersOnly ? 0 : SortState(*mat);
        d.firstInstance = uint32_t(instances_.size());
        // The palette carries the whole pose, so the instance's own matrix stays identity.
        instances_.push_back({Matrix4x4::Identity(), mat->color});
        (mat->transparent ? *transparent : opaque).push_back(d);
    }
}

// The tiles of one merged mesh in view, nearest first by the distance to their nearest point.
// Past `near` metres the order matters less than the draw count: neighbours in the index list
// are one draw there.
void BatchPlanner::PlanTiles(const std::vector<Tile>& tiles, const DrawItem& base, const Frustum& frustum,
                             const Vector3& viewer, float reach, float near, const OcclusionBuffer* occlusion,
                             std::vector<DrawItem>& out) const {
    // The open run of neighbouring tiles; tile -1 means that none is open.
    DrawItem run;
    for (int t = 0; t < int(tiles.size()); ++t) {
        const Bounds& b = tiles[size_t(t)].bounds;
        // Clamping the viewer into the box gives the box's nearest point, so a viewer inside is at
        // distance 0. For a box from x = 10 to 20 and a viewer at x = 0, the point is at 10.
        const float dist = (Vector3::Max(b.min(), Vector3::Min(viewer, b.max())) - viewer).magnitude();
        if (dist > reach || !frustum.Intersects(b) || (occlusion && occlusion->Hidden(b))) continue;
        // A run grows only by the very next index, because one draw covers one unbroken index
        // range. If tiles 3, 4 and 6 pass the tests, the result is a run over 3 and 4 and another
        // starting at 6.
        if (dist >= near && run.tile >= 0 && run.tile + run.tileCount == t) {
            ++run.tileCount;
            run.distance = std::min(run.distance, dist);
            continue;
        }
        if (run.tile >= 0) out.push_back(run);
        run = base;
        run.tile = t;
        run.distance = dist;
        // A near tile goes out alone with its own distance, so that Plan's sort can place it front
        // to back.
        if (dist < near) {
            out.push_back(run);
            run.tile = -1;
        }
    }
    // The last run has no following tile to push it out.
    if (run.tile >= 0) out.push_back(run);
}

// Depth passes: each region's merged casters, sharing one identity instance.
void BatchPlanner::PlanCasterGroups(const Frustum& frustum, const Vector3& viewer, uint32_t layerMask,
                                    uint32_t identity, std::vector<DrawItem>& out) {
    for (int i = 0; i < int(casterGroups_.size()); ++i) {
        const CasterGroup& g = casterGroups_[size_t(i)];
        if (!((layerMask >> (g.layer & 31)) & 1u) || !frustum.Intersects(g.bounds)) continue;
        DrawItem d;
        // A group is created together with its first chunk, so index 0 exists. One opaque material
        // can stand for the others because depth passes ignore colour.
        d.material = chunks_[size_t(g.chunks[0])].material.get();
        d.casterGroup = i;
        d.distance = (g.bounds.center - viewer).magnitude();
        d.firstInstance = identity;
        // Has to come before the tiles are read: g refers to the group itself, and this call fills
        // them on first use.
        d.mesh = CasterMesh(i);
        if (g.tiles.size() <= 1) out.push_back(d);
        else PlanTiles(g.tiles, d, frustum, viewer, 1e30f, 0, nullptr, out);  // depth only: order hardly matters
    }
}

// Lit passes: the static chunks' tiles in view, each chunk with its colour as one instance.
void BatchPlanner::PlanChunks(const Frustum& frustum, const Vector3& viewer, uint32_t layerMask,
                              const OcclusionBuffer* occlusion, std::vector<DrawItem>& opaque,
                              std::vector<DrawItem>* transparent) {
    for (int i = 0; i < int(chunks_.size()); ++i) {
        const Chunk& c = chunks_[size_t(i)];
        if (!((layerMask >> (c.key.layer & 31)) & 1u) || !frustum.Intersects(c.bounds)) continue;
        const Material* mat = c.material.get();
        if (mat->transparent && !transparent) continue;
        // Only detail chunks have a limited reach, and only while detailDistance is above 0. The
        // test below uses the nearest point of the chunk, so a large one is kept until all of it
        // is out of reach.
        const float reach = c.key.detail && detailDistance > 0 ? detailDistance : 1e30f;
        const Vector3 nearest = Vector3::Max(c.bounds.min(), Vector3::Min(viewer, c.bounds.max()));
        if ((nearest - viewer).magnitude() > reach) continue;
        DrawItem d;
        d.material = mat;
        d.chunk = i;
        d.distance = (c.bounds.center - viewer).magnitude();
        d.state = SortState(*mat);
        // One instance is stored per chunk, and the items PlanTiles copies from d all refer to it.
        d.firstInstance = uint32_t(instances_.size());
        instances_.push_back({Matrix4x4::Identity(), mat->color});
        d.mesh = ChunkMesh(i);
        // Transparent chunks are not split, so each takes a single place in the back-to-front
        // sort.
        if (mat->transparent || c.tiles.size() <= 1) (mat->transparent ? *transparent : opaque).push_back(d);
        else PlanTiles(c.tiles, d, frustum, viewer, reach, nearTiles, occlusion, opaque);
    }
}

void BatchPlanner::Plan(const std::vector<MeshRenderer*>& renderers, const Frustum& frustum, const Vector3& viewer,
                        uint32_t layerMask, bool castersOnly, bool markVisible, std::vector<DrawItem>& opaque,
                        std::vector<DrawItem>* transparent, float minSize, float minSizePerMetre,
                        const OcclusionBuffer* occlusion) {
    auto hidden = [occlusion](const Bounds& b) { return occlusion && occlusion->Hidden(b); };
    auto layerOn = [&](int layer) { return (layerMask >> (layer & 31)) & 1u; };
    // New items go after what the caller already has in opaque, and the sorting and joining below
    // start here. The transparent list, in contrast, is sorted as a whole.
    const size_t firstOpaque = opaque.size();
    // Depth passes ignore colour: every chunk shares one identity instance.
    uint32_t identity = 0;
    if (castersOnly) {
        identity = uint32_t(instances_.size());
        instances_.push_back({Matrix4x4::Identity(), Color::white()});
    }
    if (castersOnly) PlanCasterGroups(frustum, viewer, layerMask, identity, opaque);
    else PlanChunks(frustum, viewer, layerMask, occlusion, opaque, transparent);
    pending_.clear();
    for (MeshRenderer* r : renderers) {
        if (!r->mesh || r->materials.empty() || !layerOn(r->gameObject()->layer)) continue;
        if (castersOnly && !r->castShadows) continue;
        const Bounds b = r->bounds();
        if (!frustum.Intersects(b)) continue;
        // Set ahead of the size and occlusion tests and also for static renderers, so it means in
        // view by layer and frustum, not that something was drawn.
        if (markVisible) r->visibleNow_ = true;
        if (r->isStatic) continue;  // drawn by its chunk
        const float dist = (b.center - viewer).magnitude();
        const float size = 2 * std::max({b.extents.x, b.extents.y, b.extents.z});
        if (castersOnly && casterSlice.on) {
            const Vector3& f = casterSlice.forward;
            const float depth = Vector3::Dot(b.center - eye, f);
            // Half the box's length along the slice direction. With forward (0.6, 0, 0.8) and
            // extents (1, 2, 3) it is 0.6 + 2.4 = 3; the size is 6, so a reach of 2 makes the
            // margin 15, and the caster is kept up to 15 metres outside the slice at either end.
            const float half = std::fabs(f.x) * b.extents.x + std::fabs(f.y) * b.extents.y + std::fabs(f.z) * b.extents.z;
            const float margin = half + size * casterSlice.reach;
            if (depth + margin < casterSlice.nearDepth || depth - margin > casterSlice.farDepth) continue;
        }
        // The second limit grows with distance: at 0.01 per metre, something 300 metres away has
        // to be at least 3 metres across.
        if (size < minSize || size < minSizePerMetre * dist || hidden(b)) continue;
        auto matOf = [&](int s) { return r->materials[size_t(std::min<int>(s, int(r->materials.size()) - 1))].get(); };
        // Both have to be skinned; a skinned renderer holding a plain mesh is batched like any
        // other.
        if (r->skinned() && r->mesh->skinned()) {
            PlanSkinned(static_cast<const SkinnedMeshRenderer&>(*r), b, dist, castersOnly, opaque, transparent);
            continue;
        }
        // Only the pointer goes into pending_, so the transform's matrix has to stay in place
        // until it is copied into instances_ further down.
        const Matrix4x4* m = &r->transform()->localToWorldMatrix();
        const int subs = r->mesh->subMeshCount();
        if (castersOnly) {
            // One draw of the whole mesh unless a part is see-through or has no material.
            bool whole = true;
            for (int s = 0; s < subs && whole; ++s) whole = matOf(s) && !matOf(s)->transparent;
            if (whole) {
                // State 0 and no tint let casters of the same mesh share one draw whatever their
                // materials.
                pending_.push_back({0, r->mesh.get(), matOf(0), -1, m, Color::white(), dist});
                continue;
            }
        }
        for (int s = 0; s < subs; ++s) {
            const Material* mat = matOf(s);
            if (!mat) continue;
            if (mat->transparent) {
                // Transparent parts are never batched: each needs its own distance for the
                // back-to-front order.
                if (transparent && !castersOnly) {
                    DrawItem d;
                    d.mesh = r->mesh.get();
                    d.material = mat;
                    d.subMesh = s;
                    d.firstInstance = uint32_t(instances_.size());
                    d.distance = dist;
                    d.state = SortState(*mat);
                    instances_.push_back({*m, mat->color});
                    transparent->push_back(d);
                }
                continue;
            }
            pending_.push_back({castersOnly ? 0 : SortState(*mat), r->mesh.get(), mat, s, m, mat->color, dist});
        }
    }
    // Brings entries that can share a draw next to each other. Meshes are compared by address,
    // which gives no meaningful order but is enough for grouping.
    std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.state != b.state) return a.state < b.state;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.subMesh < b.subMesh;
    });
    for (size_t i = 0; i < pending_.size();) {
        size_t j = i;
        DrawItem d;
        d.mesh = pending_[i].mesh;
        d.material = pending_[i].material;
        d.subMesh = pending_[i].subMesh;
        d.state = pending_[i].state;
        d.firstInstance = uint32_t(instances_.size());
        d.distance = pending_[i].distance;
        // Takes in each following entry with the same state, mesh and sub-mesh, so their instances
        // lie in one block from firstInstance. The first entry's material serves the batch, while
        // colours stay per instance. The batch sorts by its nearest member.
        while (j < pending_.size() && pending_[j].state == d.state && pending_[j].mesh == d.mesh &&
               pending_[j].subMesh == d.subMesh) {
            instances_.push_back({*pending_[j].matrix, pending_[j].tint});
            d.distance = std::min(d.distance, pending_[j].distance);
            ++j;
        }
        d.instanceCount = uint32_t(j - i);
        opaque.push_back(d);
        i = j;
    }
    // Nearest band first so the depth test spares the most shading; by state within a band so
    // the backend changes little between draws.
    const float band = bandDepth > 0 ? bandDepth : 1e9f;
    std::sort(opaque.begin() + long(firstOpaque), opaque.end(), [band](const DrawItem& a, const DrawItem& b) {
        // With a band of 20, distances 5 and 18 fall in band 0 and are ordered by state first,
        // while 25 falls in band 1 and comes later. A bandDepth of 0 puts everything in one huge
        // band, leaving state and then distance to decide.
        const int ba = int(a.distance / band), bb = int(b.distance / band);
        if (ba != bb) return ba < bb;
        if (a.state != b.state) return a.state < b.state;
        return a.distance < b.distance;
    });
    // Neighbouring tiles of a chunk that come out one after the other are one draw.
    size_t out = firstOpaque;
    for (size_t i = firstOpaque; i < opaque.size(); ++i) {
        const DrawItem& d = opaque[i];
        if (out > firstOpaque) {
            DrawItem& prev = opaque[out - 1];
            if (d.tile >= 0 && prev.tile >= 0 && d.chunk == prev.chunk && d.casterGroup == prev.casterGroup &&
                d.tile == prev.tile + prev.tileCount) {
                ++prev.tileCount;
                continue;
            }
        }
        // Compacts in place: out never passes i, so no unread item is overwritten, and the resize
        // cuts off the leftovers.
        opaque[out++] = d;
    }
    opaque.resize(out);
    if (transparent)
        std::sort(transparent->begin(), transparent->end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

}  // namespace nh
