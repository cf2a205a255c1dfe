#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Color.hpp"

namespace nh {

// A range of the index list drawn with one material.
struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

// The bones that move one vertex of a skinned mesh, up to four; the weights sum to 1 and
// unused slots weigh 0.
struct BoneWeight {
    uint8_t boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {1, 0, 0, 0};
};

// Triangle geometry in object space. Front faces wind clockwise seen from
// outside (left-handed space), so cross(b - a, c - a) points out of the surface.
// After editing the arrays call MarkModified so bounds and GPU copies follow.
class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // empty: computed by RecalculateNormals
    std::vector<Color> colors;     // empty: white
    std::vector<Vector2> uv;       // empty: zero
    std::vector<uint32_t> indices;
    // Empty: one range over every index.
    std::vector<SubMesh> subMeshes;
    // Skinning (both empty for a rigid mesh): one entry per vertex, and per bone the matrix
    // from this mesh's space to the bone's own space in the pose the mesh was made in.
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindposes;
    bool skinned() const { return !bindposes.empty() && boneWeights.size() == vertices.size(); }

    void MarkModified();
    // Smooth normals from the triangles.
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }
    int triangleCount() const { return int(indices.size() / 3); }
    int subMeshCount() const { return subMeshes.empty() ? 1 : int(subMeshes.size()); }
    SubMesh GetSubMesh(int i) const;
    // Unique per mesh for the life of the process; changes with every MarkModified.
    uint64_t uid() const { return uid_; }
    uint32_t version() const { return version_; }

    // Builders; sizes in metres, the shape centred on the origin unless noted.
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::one(), const Color& color = Color::white());
    // Along y, from -height/2 to height/2.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 16,
                                          const Color& color = Color::white());
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12,
                                        const Color& color = Color::white());
    // `height` includes both caps, along y.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 16,
                                         const Color& color = Color::white());
    // Flat in x/z facing up; uvs run 0..uvTiling across.
    static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 1,
                                       const Color& color = Color::white(), float uvTiling = 1);
    // A prism: `polygon` (x, z points of a simple polygon, either winding) raised from y = 0 to `height`.
    static std::shared_ptr<Mesh> Extrude(const std::vector<Vector2>& polygon, float height,
                                         const Color& color = Color::white());

    struct MergeItem {
        std::shared_ptr<const Mesh> mesh;
        Matrix4x4 transform;
        Color color = Color::white();  // multiplies the part's vertex colours
    };
    // One mesh from many parts; with keepSubMeshes each part becomes a sub-mesh.
    static std::shared_ptr<Mesh> Merge(const std::vector<MergeItem>& parts, bool keepSubMeshes = false);

    // Hook for the GPU side: told of each destroyed mesh's uid.
    static void (*onDestroyed)(uint64_t uid);

private:
    Bounds bounds_;
    uint64_t uid_;
    uint32_t version_ = 1;
};

}  // namespace nh
