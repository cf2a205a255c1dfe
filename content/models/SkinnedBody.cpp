#include "content/models/SkinnedBody.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "engine/core/Engine.hpp"
#include "engine/core/EngineSystem.hpp"
#include "engine/render/Material.hpp"

namespace nh {

namespace {

inline uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }
// A tenth of a millimetre: figures placed anywhere give their parts the same key.
uint64_t Quantised(float f) { return uint64_t(std::llround(double(f) * 1e4)); }

struct Rigid {
    const Mesh* mesh;
    Matrix4x4 toRoot;  // the part's space to the figure's at rest
    Color tint;
    uint8_t bone;
    bool glow;
};

void AppendShape(Mesh& out, const BodyMesh::Shape& s, const BodyMesh::Paint& paint) {
    const uint32_t base = uint32_t(out.vertices.size());
    const Mesh& m = *s.mesh;
    out.vertices.insert(out.vertices.end(), m.vertices.begin(), m.vertices.end());
    out.normals.insert(out.normals.end(), m.normals.begin(), m.normals.end());
    out.boneWeights.insert(out.boneWeights.end(), m.boneWeights.begin(), m.boneWeights.end());
    for (uint8_t r : s.regions) out.colors.push_back(paint[r]);
    for (uint32_t i : m.indices) out.indices.push_back(base + i);
}

void AppendRigid(Mesh& out, std::vector<uint32_t>& indices, const Rigid& r) {
    const uint32_t base = uint32_t(out.vertices.size());
    const Mesh& m = *r.mesh;
    const Matrix4x4 nm = r.toRoot.Inverse().Transposed();
    BoneWeight w;
    w.boneIndex[0] = r.bone;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        out.vertices.push_back(r.toRoot.MultiplyPoint3x4(m.vertices[i]));
        out.normals.push_back(i < m.normals.size() ? nm.MultiplyVector(m.normals[i]).normalized()
                                                   : Vector3::up());
        out.colors.push_back((i < m.colors.size() ? m.colors[i] : Color::white()) * r.tint);
        out.boneWeights.push_back(w);
    }
    const Matrix4x4& t = r.toRoot;
    float det = t(0, 0) * (t(1, 1) * t(2, 2) - t(1, 2) * t(2, 1)) -
                t(0, 1) * (t(1, 0) * t(2, 2) - t(1, 2) * t(2, 0)) +
                t(0, 2) * (t(1, 0) * t(2, 1) - t(1, 1) * t(2, 0));
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (det < 0)
            std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

enum class Detail { Full, Low, Far };
// Pieces worn with more triangles than this are boxes on the far mesh.
constexpr int kFarPartTriangles = 250;

std::shared_ptr<Mesh> Merge(const BodyMesh::Shape& body, const BodyMesh::Shape& hair,
                            const BodyMesh::Paint& paint, const std::vector<Rigid>& rigid, Detail detail) {
    auto m = std::make_shared<Mesh>();
    m->name = detail == Detail::Full ? "Figure" : detail == Detail::Low ? "FigureLow" : "FigureFar";
    AppendShape(*m, body, paint);
    AppendShape(*m, hair, paint);
    std::vector<uint32_t> glow;
    for (const Rigid& r : rigid) {
        // Far off, a detailed piece (a gun, a helmet) shows as no more than its box.
        if (detail == Detail::Far && r.mesh->triangleCount() > kFarPartTriangles) {
            const Bounds b = r.mesh->bounds();
            Color mean{0, 0, 0, 0};
            for (const Color& c : r.mesh->colors) mean = mean + c;
            mean = r.mesh->colors.empty() ? Color::white() : mean * (1.0f / float(r.mesh->colors.size()));
            auto box = Mesh::Box(Vector3::Max(b.size(), Vector3::one() * 0.01f), mean);
            Rigid boxed = r;
            boxed.mesh = box.get();
            boxed.toRoot = r.toRoot * Matrix4x4::Translate(b.center);
            AppendRigid(*m, r.glow ? glow : m->indices, boxed);
            continue;
        }
        AppendRigid(*m, r.glow ? glow : m->indices, r);
    }
    if (!glow.empty()) {
        m->subMeshes.push_back({0, uint32_t(m->indices.size())});
        m->subMeshes.push_back({uint32_t(m->indices.size()), uint32_t(glow.size())});
        m->indices.insert(m->indices.end(), glow.begin(), glow.end());
    }
    m->bindposes = body.mesh->bindposes;
    m->MarkModified();
    return m;
}

// The region a part on this bone lies over.
BodyMesh::Region RegionOfBone(int bone) {
    using R = BodyMesh::Region;
    static const R regions[] = {R::Pelvis,   R::Belly, R::Chest,    R::Skin,     R::Skin, R::Shoulder,
                                R::LowerArm, R::Hand,  R::Shoulder, R::LowerArm, R::Hand, R::Thigh,
                                R::Shin,     R::Foot,  R::Thigh,    R::Shin,     R::Foot};
    return bone >= 0 && bone < int(std::size(regions)) ? regions[bone] : R::Skin;
}

// Figures made and dressed while a scene is built take their merged meshes with the load, behind
// the loading panel, instead of all at once in the scene's first frame. Those made in play are
// rebuilt in their own LateUpdate.
class FigureRebuilds : public EngineSystem {
public:
    std::vector<Ref<SkinnedBody>> waiting;
    void OnSceneLoaded() override {
        std::vector<Ref<SkinnedBody>> list;
        list.swap(waiting);
        for (auto& ref : list) {
            SkinnedBody* b = ref.get();
            if (!b || !b->isActiveAndEnabled())
                continue;
            if (b->dirty())
                b->Rebuild();
            // The boxes of the merged mesh's bones, for the bounds the first frame asks for.
            if (SkinnedMeshRenderer* r = b->body.get())
                r->bounds();
        }
    }
    void OnFrameEnd() override { waiting.clear(); }
};

}  // namespace

void SkinnedBody::Awake() { Engine::Get().System<FigureRebuilds>().waiting.emplace_back(this); }

void SkinnedBody::Attach(MeshRenderer* part, int bone, BodyPaint* owner) {
    if (!part || bone < 0 || bone >= int(bones.size()))
        return;
    part->SetEnabled(false);
    parts_.push_back({part, bone, owner});
    dirty_ = true;
}

void SkinnedBody::AddPaint(BodyPaint* p) {
    if (!p)
        return;
    paints_.push_back(p);
    dirty_ = true;
}

void SkinnedBody::LateUpdate() {
    if (dirty_)
        Rebuild();
}

void SkinnedBody::Rebuild() {
    dirty_ = false;
    SkinnedMeshRenderer* r = body.get();
    if (!r)
        return;
    BodyMesh::Paint coat = paint;
    BodyMesh::HairStyle style = hair;
    std::vector<BodyPaint*> worn;
    for (auto& ref : paints_)
        if (BodyPaint* p = ref.get(); p && p->gameObject()->activeInHierarchy())
            worn.push_back(p);
    std::stable_sort(worn.begin(), worn.end(),
                     [](BodyPaint* a, BodyPaint* b) { return a->layer < b->layer; });
    // The highest layer laid on each region: what is worn under it is not seen.
    std::array<int, BodyMesh::kRegionCount> top;
    top.fill(-1);
    for (BodyPaint* p : worn) {
        for (const auto& c : p->coats) {
            // Limbs, hands and face take the skin; the trunk and thighs only where the look is bare.
            const bool trunk = c.region == BodyMesh::Chest || c.region == BodyMesh::Belly ||
                               c.region == BodyMesh::Pelvis || c.region == BodyMesh::Thigh ||
                               c.region == BodyMesh::Knee;
            if (p->onSkinOnly && trunk && paint[c.region].ToRGBA8() != paint[BodyMesh::Skin].ToRGBA8())
                continue;
            coat[c.region] = c.color.a > 0 ? c.color : coat[BodyMesh::Skin];
            top[c.region] = std::max(top[c.region], p->layer);
        }
        if (p->hairStyle >= 0)
            style = BodyMesh::HairStyle(p->hairStyle);
    }
    const BodyMesh::Shape& shape = BodyMesh::Body(kind, false);
    std::vector<Rigid> rigid;
    std::shared_ptr<Material> glowMaterial;
    for (const Part& p : parts_) {
        MeshRenderer* part = p.renderer.get();
        Transform* bone = bones[size_t(p.bone)].get();
        if (!part || !bone || !part->mesh || !part->gameObject()->activeInHierarchy())
            continue;
        if (const BodyPaint* owner = p.owner.get(); owner && top[RegionOfBone(p.bone)] > owner->layer)
            continue;
        const Material* mat = part->sharedMaterial();
        const bool glow = mat && mat->unlit;
        if (glow && !glowMaterial)
            glowMaterial = part->materials[0];
        // Where the part sits on its bone holds in any pose; the bone's rest pose is its bind pose undone.
        Matrix4x4 onBone = bone->worldToLocalMatrix() * part->transform()->localToWorldMatrix();
        Matrix4x4 toRoot = shape.mesh->bindposes[size_t(p.bone)].Inverse() * onBone;
        rigid.push_back({part->mesh.get(), toRoot,
                         glow ? Color::white() : (mat ? mat->color : Color::white()), uint8_t(p.bone), glow});
    }
    uint64_t key = Mix(uint64_t(kind) + 1, uint64_t(style));
    for (const Color& c : coat) key = Mix(key, c.ToRGBA8());
    for (const Rigid& q : rigid) {
        key = Mix(Mix(key, q.mesh->uid()), q.mesh->version() * 64 + q.bone * 2 + q.glow);
        key = Mix(key, q.tint.ToRGBA8());
        for (float f : q.toRoot.m) key = Mix(key, Quantised(f));
    }
    // Figures dressed alike (the traffic's walkers by the dozen) share their meshes.
    static std::unordered_map<uint64_t, std::array<std::weak_ptr<Mesh>, 3>> cache;
    auto& slot = cache[key];
    std::shared_ptr<Mesh> full = slot[0].lock(), low = slot[1].lock(), far = slot[2].lock();
    if (!full || !low || !far) {
        full = Merge(shape, BodyMesh::HairShape(style, false), coat, rigid, Detail::Full);
        low = Merge(BodyMesh::Body(kind, true), BodyMesh::HairShape(style, true), coat, rigid, Detail::Low);
        far = Merge(BodyMesh::FarBody(kind), BodyMesh::HairShape(style, true), coat, rigid, Detail::Far);
        slot = {full, low, far};
        // A bare body (one per look) is what every figure wears for a moment while it is built
        // and dressed: kept, so each walker the traffic spawns does not make it again.
        static std::vector<std::shared_ptr<Mesh>> bare;
        if (rigid.empty()) bare.insert(bare.end(), {full, low, far});
    }
    r->mesh = full;
    r->lodMesh = low;
    r->farMesh = far;
    r->materials.resize(glowMaterial ? 2 : 1);
    if (glowMaterial)
        r->materials[1] = glowMaterial;
}

}  // namespace nh
