#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Frustum.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace nh {

class MeshRenderer;
class SkinnedMeshRenderer;
class OcclusionBuffer;

// What each drawn copy of a mesh gets: its model matrix and its material's colour, so that
// objects differing only in colour share one draw.
struct InstanceData {
    Matrix4x4 model;
    Color tint = Color::white();
};

// One draw: a merged static chunk, or one mesh drawn for a run of instances.
struct DrawItem {
    const Mesh* mesh = nullptr;  // for a chunk: null until BatchPlanner::ChunkMesh builds it
    const Material* material = nullptr;  // its colour comes with each instance instead
    int subMesh = 0;             // -1: every sub-mesh (depth passes, where materials do not matter)
    int chunk = -1;            // static chunk index, or -1
    int tile = -1;             // with a chunk: the first of its tiles drawn (BatchPlanner::TileRange), or -1 all
    int tileCount = 1;         // tiles drawn from `tile` on, neighbours in the chunk's index list
    int casterGroup = -1;      // shadow passes: a region's merged static casters, or -1 (tiled like chunks)
    uint32_t firstInstance = 0;  // into BatchPlanner::instances()
    uint32_t instanceCount = 1;
    float distance = 0;        // metres from the viewer, for sorting
    uint64_t state = 0;        // surface kind, then the material's Material::StateKey: draws are ordered by it
    const SkinnedMeshRenderer* skin = nullptr;  // a skinned draw: its bones bend the mesh
};

// Turns the registered renderers into few draws without touching the GPU:
// static renderers are merged per (material value, layer, region cell) into chunks,
// moving renderers sharing a mesh and a material look (colour aside) become one instanced
// draw; shadow casters are grouped by mesh alone. A chunk's triangles are sorted into tiles of
// its ground plan, each culled and drawn on its own. Opaque draws come out in bands of distance,
// nearest first, by state within a band: a renderer that shades on the CPU then pays for few
// hidden layers, and a GPU still changes state only a few times per band.
class BatchPlanner {
public:
    // Side of a square region of merged static geometry, metres.
    float cellSize = 160;
    // The eye skinned renderers measure their detail and shadow distances from, and what the
    // quality scales those distances by.
    Vector3 eye{};
    float skinDetailScale = 1;
    // Metres past which skinned renderers draw their `farMesh` (0: never).
    float skinFarDistance = 0;
    // Side of the squares a chunk's triangles are sorted into, metres (0: chunks stay whole).
    float tileSize = 64;
    // Metres within which each tile is a draw of its own; past it, neighbouring tiles are one.
    float nearTiles = 120;
    // Depth of the distance bands opaque draws are ordered by, metres.
    float bandDepth = 60;
    // Metres within which static renderers marked `detail` are drawn (0: everywhere).
    float detailDistance = 0;
    // A shadow cascade's slice of the view (depths along `forward` from `eye`): with it on, a
    // moving caster goes into the cascade only when the shadow it throws can land in the slice,
    // reaching `reach` times its size from it. Static casters are the light frustum's.
    struct CasterSlice {
        bool on = false;
        Vector3 forward{0, 0, 1};
        float nearDepth = 0, farDepth = 0;
        float reach = 1;
    };
    CasterSlice casterSlice;

    // Regroups the static chunks when a static renderer was added, removed, moved or edited.
    void Update(const std::vector<MeshRenderer*>& renderers);
    // Draws for one view. Marks the renderers seen when `markVisible`; `castersOnly` for shadow passes.
    // Moving renderers too small to show are left out (still marked visible): smaller than
    // `minSize` metres across, or than `minSizePerMetre` times their distance (about a pixel).
    // With `occlusion`, what it hides is left out too (still marked visible: visibility stays the
    // frustum's, as headless runs see it).
    void Plan(const std::vector<MeshRenderer*>& renderers, const Frustum& frustum, const Vector3& viewer,
              uint32_t layerMask, bool castersOnly, bool markVisible, std::vector<DrawItem>& opaque,
              std::vector<DrawItem>* transparent, float minSize = 0, float minSizePerMetre = 0,
              const OcclusionBuffer* occlusion = nullptr);
    // Clears the instance list at the start of a frame.
    void BeginFrame() { instances_.clear(); }
    const std::vector<InstanceData>& instances() const { return instances_; }

    int chunkCount() const { return int(chunks_.size()); }
    // The merged world-space mesh of a chunk, built on first use.
    const Mesh* ChunkMesh(int chunk);
    // Index range of `count` tiles of a chunk's mesh from `tile` on (the whole mesh for tile -1).
    SubMesh TileRange(int chunk, int tile, int count = 1);
    // The same for a caster group's mesh.
    SubMesh CasterTileRange(int group, int tile, int count = 1);
    int TileCount(int chunk);
    // Every opaque static caster of one region and layer, whatever its material, merged for the
    // depth passes (which ignore materials); built on first use.
    const Mesh* CasterMesh(int group);
    int casterGroupCount() const { return int(casterGroups_.size()); }
    int regroupCount() const { return regroups_; }

private:
    struct ChunkKey {
        uint64_t material;  // Material::ValueKey
        int cx, cz, layer;
        bool casts;
        bool detail = false;
        bool operator==(const ChunkKey&) const = default;
    };
    struct ChunkKeyHash {
        size_t operator()(const ChunkKey& k) const;
    };
    struct Member {
        MeshRenderer* renderer;
        int subMesh;
    };
    struct Tile {
        SubMesh range;
        Bounds bounds;
    };
    struct Chunk {
        ChunkKey key;
        std::shared_ptr<Material> material;  // kept alive while the chunk exists
        std::vector<Member> members;
        Bounds bounds;
        uint64_t contentHash = 0;
        std::shared_ptr<Mesh> mesh;
        std::vector<Tile> tiles;  // filled with the mesh
    };
    void PlanSkinned(const SkinnedMeshRenderer& r, const Bounds& b, float dist, bool castersOnly,
                     std::vector<DrawItem>& opaque, std::vector<DrawItem>* transparent);
    void SortIntoTiles(Mesh& mesh, const Bounds& bounds, std::vector<Tile>& tiles) const;
    static SubMesh RangeOf(const std::vector<Tile>& tiles, const Mesh& m, int tile, int count);
    void PlanTiles(const std::vector<Tile>& tiles, const DrawItem& base, const Frustum& frustum, const Vector3& viewer,
                   float reach, float near, const OcclusionBuffer* occlusion, std::vector<DrawItem>& out) const;
    void PlanCasterGroups(const Frustum& frustum, const Vector3& viewer, uint32_t layerMask, uint32_t identity,
                          std::vector<DrawItem>& out);
    void PlanChunks(const Frustum& frustum, const Vector3& viewer, uint32_t layerMask,
                    const OcclusionBuffer* occlusion, std::vector<DrawItem>& opaque, std::vector<DrawItem>* transparent);
    void Regroup(const std::vector<MeshRenderer*>& renderers, bool retile);
    struct CasterGroup {
        std::vector<int> chunks;
        Bounds bounds;
        int layer = 0;
        std::shared_ptr<Mesh> mesh;
        std::vector<Tile> tiles;  // filled with the mesh
    };

    std::vector<Chunk> chunks_;
    std::vector<CasterGroup> casterGroups_;
    uint64_t staticSignature_ = 0;
    float builtTileSize_ = -1;
    int regroups_ = 0;
    std::vector<InstanceData> instances_;
    struct Pending {
        uint64_t state;
        const Mesh* mesh;
        const Material* material;
        int subMesh;
        const Matrix4x4* matrix;
        Color tint;
        float distance;
    };
    std::vector<Pending> pending_;
};

}  // namespace nh
