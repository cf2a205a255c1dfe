#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace nh {

// Draws a skinned mesh (Mesh::boneWeights, Mesh::bindposes) bent by `bones`: each vertex is
// moved on the GPU by up to four bones' matrices. Bounds follow the bones; nothing is skinned
// while there is no GPU. A mesh without bone weights is drawn rigid, as a MeshRenderer draws it.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    // Bones one draw can take (the shader's palette size).
    static constexpr int kMaxBones = 24;

    SkinnedMeshRenderer() { skinned_ = true; }
    SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : MeshRenderer(std::move(mesh), std::move(material)) {
        skinned_ = true;
    }

    // In the order of the mesh's bind poses; a missing bone leaves its vertices at rest.
    std::vector<Ref<Transform>> bones;
    // A cheaper mesh on the same bones, drawn from `lodDistance` metres on (0: never).
    std::shared_ptr<Mesh> lodMesh;
    float lodDistance = 0;
    // Cheaper again, on the same bones, for when the quality asks for it far off (null: none).
    std::shared_ptr<Mesh> farMesh;
    // Casts a shadow only this near the camera, metres (0: never).
    float shadowDistance = 25;

    // Bind poses for `mesh` made in the bones' present pose: each bone's world-to-local
    // matrix times the mesh space's local-to-world (`meshSpace` null: world space).
    static std::vector<Matrix4x4> BindPoses(const Transform* meshSpace, const std::vector<Transform*>& bones);

    // Per bone, mesh space to world space now: the bone's world matrix times its bind pose.
    void SkinMatrices(const Mesh& mesh, std::vector<Matrix4x4>& out) const;
    // Vertex i of `mesh` in world space, skinned on the CPU as the shader skins it.
    Vector3 SkinnedVertex(const Mesh& mesh, size_t i) const;
    // The skin matrices for a draw, worked out once per `frame` stamp.
    const std::vector<Matrix4x4>& Palette(const Mesh& mesh, uint64_t frame) const;
    // Around every bone's share of the mesh, posed as the bones are now.
    Bounds bounds() const override;

private:
    // Per bone, the box of the vertices it moves, in the bone's own space; `used` false for a
    // bone that moves none.
    struct BoneBoxSet {
        std::vector<Bounds> boxes;
        std::vector<bool> used;
    };
    const BoneBoxSet& BoneBoxes() const;
    // Shared by every renderer of the same mesh version (figures dressed alike share a mesh).
    mutable std::shared_ptr<const BoneBoxSet> boneBoxes_;
    mutable uint64_t boxesKey_ = 0;
    mutable Bounds skinBounds_;
    mutable uint64_t skinBoundsKey_ = 0;
    mutable std::vector<const Transform*> boneTransforms_;
    mutable std::vector<Matrix4x4> palette_;
    mutable uint64_t paletteFrame_ = ~0ull;
    mutable const Mesh* paletteMesh_ = nullptr;
};

}  // namespace nh
