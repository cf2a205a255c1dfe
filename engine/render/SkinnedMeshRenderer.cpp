/*
 * Works out how bones move a mesh: the matrices for a draw, single skinned points, and world
 * bounds that follow the pose. For bounds, vertices are visited once per mesh version to make a
 * box in each bone's own space; a new pose then only transforms those boxes. The box sets are
 * shared between renderers through a static table of weak pointers, while each renderer keeps its
 * own palette and bounds. These caches are filled from const methods without a lock, so calls must
 * not overlap.
 */
#include "engine/render/SkinnedMeshRenderer.hpp"

#include <algorithm>
#include <unordered_map>

namespace nh {

namespace {
// Folds v into h. The shifts of h make order count, so the same versions on other bones give a
// different key.
inline uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }
}  // namespace

std::vector<Matrix4x4> SkinnedMeshRenderer::BindPoses(const Transform* meshSpace,
                                                      const std::vector<Transform*>& bones) {
    const Matrix4x4 toWorld = meshSpace ? meshSpace->localToWorldMatrix() : Matrix4x4::Identity();
    std::vector<Matrix4x4> out;
    out.reserve(bones.size());
    // A null bone still adds an entry, keeping the result index for index with `bones`. With a
    // bone at x = 5 and the mesh at x = 2, the matrix shifts x by -3, so mesh point 3 lands on the
    // bone's origin.
    for (const Transform* b : bones)
        out.push_back(b ? b->localToWorldMatrix().Inverse() * toWorld : Matrix4x4::Identity());
    return out;
}

void SkinnedMeshRenderer::SkinMatrices(const Mesh& mesh, std::vector<Matrix4x4>& out) const {
    const size_t n = std::min<size_t>(mesh.bindposes.size(), kMaxBones);
    out.resize(n);
    const Matrix4x4& own = transform()->localToWorldMatrix();
    for (size_t i = 0; i < n; ++i) {
        // `bones` may be shorter than the bind poses; the entries past its end count as missing
        // bones.
        const Transform* b = i < bones.size() ? bones[i].get() : nullptr;
        out[i] = b ? b->localToWorldMatrix() * mesh.bindposes[i] : own;
    }
}

Vector3 SkinnedMeshRenderer::SkinnedVertex(const Mesh& mesh, size_t i) const {
    std::vector<Matrix4x4> m;
    SkinMatrices(mesh, m);
    const Vector3& v = mesh.vertices[i];
    if (m.empty() || i >= mesh.boneWeights.size())
        return transform()->localToWorldMatrix().MultiplyPoint3x4(v);
    const BoneWeight& w = mesh.boneWeights[i];
    Vector3 p{};
    // Weights are used as they stand, so they must sum to 1. A bone index past the palette takes
    // the last matrix: 30 with 24 matrices reads entry 23.
    for (int k = 0; k < 4; ++k)
        if (w.weight[k] != 0)
            p += m[std::min<size_t>(w.boneIndex[k], m.size() - 1)].MultiplyPoint3x4(v) * w.weight[k];
    return p;
}

const std::vector<Matrix4x4>& SkinnedMeshRenderer::Palette(const Mesh& mesh, uint64_t frame) const {
    // Bones moved after the first call of a frame show up only with the next stamp. There is one
    // buffer, so asking for another mesh overwrites what an earlier reference sees.
    if (frame != paletteFrame_ || &mesh != paletteMesh_) {
        SkinMatrices(mesh, palette_);
        paletteFrame_ = frame;
        paletteMesh_ = &mesh;
    }
    return palette_;
}

const SkinnedMeshRenderer::BoneBoxSet& SkinnedMeshRenderer::BoneBoxes() const {
    static const BoneBoxSet kNone;
    const uint64_t key = mesh ? Mix(mesh->uid(), mesh->version()) : 0;
    // The pointer is tested too because boxesKey_ starts at 0, the key a null mesh gets.
    if (key == boxesKey_ && boneBoxes_)
        return *boneBoxes_;
    boxesKey_ = key;
    if (!mesh) {
        boneBoxes_.reset();
        return kNone;
    }
    // Worked out once per mesh version; the entries of meshes no renderer holds are swept
    // whenever the table has doubled since the last sweep.
    static std::unordered_map<uint64_t, std::weak_ptr<const BoneBoxSet>> shared;
    static size_t sweepAt = 64;
    std::weak_ptr<const BoneBoxSet>& slot = shared[key];
    if (auto found = slot.lock()) {
        boneBoxes_ = std::move(found);
        return *boneBoxes_;
    }
    auto set = std::make_shared<BoneBoxSet>();
    set->boxes.assign(mesh->bindposes.size(), Bounds{});
    set->used.assign(set->boxes.size(), false);
    if (mesh->skinned()) {
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            const BoneWeight& w = mesh->boneWeights[i];
            for (int k = 0; k < 4; ++k) {
                const size_t b = w.boneIndex[k];
                if (w.weight[k] <= 0 || b >= set->boxes.size())
                    continue;
                Vector3 p = mesh->bindposes[b].MultiplyPoint3x4(mesh->vertices[i]);
                // The first vertex starts the box at its own point, so the default box never
                // widens it.
                if (!set->used[b])
                    set->boxes[b] = Bounds(p, Vector3{});
                else
                    set->boxes[b].Encapsulate(p);
                set->used[b] = true;
            }
        }
    }
    slot = set;
    boneBoxes_ = std::move(set);
    // boneBoxes_ already owns the new set, so its entry outlives the sweep. If 40 of 64 entries
    // are live, the next sweep comes at 80.
    if (shared.size() >= sweepAt) {
        std::erase_if(shared, [](const auto& e) { return e.second.expired(); });
        sweepAt = std::max<size_t>(64, shared.size() * 2);
    }
    return *boneBoxes_;
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!mesh || !mesh->skinned())
        return MeshRenderer::bounds();
    // Must come before the key below, since it refreshes boxesKey_.
    const BoneBoxSet& set = BoneBoxes();
    const std::vector<Bounds>& boxes = set.boxes;
    // Headless, visibility asks for these every frame of every tracked walker: each bone handle
    // is looked up once, for the key and the boxes both.
    boneTransforms_.resize(bones.size());
    uint64_t key = Mix(boxesKey_, transform()->version());
    for (size_t i = 0; i < bones.size(); ++i) {
        const Transform* b = bones[i].get();
        boneTransforms_[i] = b;
        key = Mix(key, b ? b->version() : 0);
    }
    if (key == skinBoundsKey_)
        return skinBounds_;
    bool any = false;
    Bounds out;
    const Matrix4x4& own = transform()->localToWorldMatrix();
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!set.used[i])
            continue;
        const Transform* b = i < boneTransforms_.size() ? boneTransforms_[i] : nullptr;
        // A missing bone leaves its share at rest, in the renderer's own space.
        Bounds w = b ? boxes[i].Transformed(b->localToWorldMatrix())
                     : boxes[i].Transformed(own * mesh->bindposes[i].Inverse());
        if (!any)
            out = w;
        else
            out.Encapsulate(w);
        any = true;
    }
    // With no weighted bone there is no box to pose, so the rigid bounds stand in.
    skinBounds_ = any ? out : MeshRenderer::bounds();
    skinBoundsKey_ = key;
    return skinBounds_;
}

}  // namespace nh
