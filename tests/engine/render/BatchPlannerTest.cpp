#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class Batching : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* cam = Make("Camera");
        cam->transform()->SetPosition({0, 400, -400});
        cam->transform()->SetEulerAngles({45, 0, 0});
        cam->AddComponent<Camera>()->farClipPlane = 2000;
        rs = &engine().System<RenderSystem>();
        rs->planner().cellSize = 100;
        rs->SetHeadlessPlanning(true);  // count the draws a GPU would get
    }
    MeshRenderer* Add(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 pos, bool isStatic) {
        GameObject* go = Make("Part");
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
        r->isStatic = isStatic;
        return r;
    }
    RenderSystem* rs = nullptr;
};

TEST_F(Batching, ThousandsOfObjectsTakeAFewDraws) {
    rs->planner().tileSize = 0;  // whole chunks: this counts the grouping
    auto box = Mesh::Box();
    auto cyl = Mesh::Cylinder();
    std::vector<std::shared_ptr<Material>> mats = {Material::Create(Color::red()), Material::Create(Color::green()),
                                                   Material::Create(Color::blue())};
    // 1000 static boxes over 2 x 2 regions, three materials.
    for (int i = 0; i < 1000; ++i) Add(box, mats[size_t(i % 3)], {float(i % 40) * 5 - 100 + 2.5f, 0, float(i / 40) * 8 - 100 + 4}, true);
    // 200 moving objects: two meshes sharing one material.
    std::vector<MeshRenderer*> movers;
    for (int i = 0; i < 200; ++i) movers.push_back(Add(i % 2 ? box : cyl, mats[0], {float(i) - 100, 5, 0}, false));
    StepFrames(1);
    const RenderStats& s = rs->stats();
    EXPECT_EQ(s.renderers, 1200);
    EXPECT_EQ(s.visibleRenderers, 1200);
    EXPECT_EQ(s.staticBatches, 3 * 4);
    EXPECT_EQ(s.drawCalls, 12 + 2 + 1);  // chunks, two instanced groups, the sky

    // Chunks merge their members' triangles.
    int tris = 0;
    for (int c = 0; c < rs->planner().chunkCount(); ++c) tris += rs->planner().ChunkMesh(c)->triangleCount();
    EXPECT_EQ(tris, 1000 * 12);

    // Moving things does not regroup; static edits do.
    int regroups = rs->planner().regroupCount();
    for (auto* m : movers) m->transform()->Translate({0, 1, 0});
    StepFrames(1);
    EXPECT_EQ(rs->planner().regroupCount(), regroups);
    MeshRenderer* first = FindObjectOfType<MeshRenderer>();
    ASSERT_TRUE(first->isStatic);
    first->SetSharedMaterial(Material::Create(Color::yellow()));
    StepFrames(1);
    EXPECT_EQ(rs->planner().regroupCount(), regroups + 1);
    EXPECT_EQ(rs->stats().staticBatches, 13);
}

TEST_F(Batching, ChunksCullAndRebuildWhenMembersGo) {
    auto box = Mesh::Box();
    auto mat = Material::Create();
    std::vector<MeshRenderer*> far;
    for (int i = 0; i < 10; ++i) Add(box, mat, {float(i), 0, 0}, true);
    for (int i = 0; i < 10; ++i) far.push_back(Add(box, mat, {float(i), 0, -5000}, true));  // behind the camera
    StepFrames(1);
    EXPECT_EQ(rs->stats().staticBatches, 2);
    EXPECT_EQ(rs->stats().drawCalls, 1 + 1);  // the visible chunk and the sky
    EXPECT_FALSE(far[0]->isVisible());

    Destroy(far[0]->gameObject());
    StepFrames(2);
    int tris = 0;
    for (int c = 0; c < rs->planner().chunkCount(); ++c) tris += rs->planner().ChunkMesh(c)->triangleCount();
    EXPECT_EQ(tris, 19 * 12);
}

TEST_F(Batching, BigChunksDrawTheTilesInViewNearestFirst) {
    // One static mesh 600 m across, a box every 30 m, seen from its middle at eye height.
    std::vector<Mesh::MergeItem> parts;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z) parts.push_back({Mesh::Box(), Matrix4x4::Translate({x * 30.0f - 285, 0, z * 30.0f - 285})});
    Add(Mesh::Merge(parts), Material::Create(), {}, true);
    BatchPlanner& p = rs->planner();
    const std::vector<MeshRenderer*> all = rs->renderers();
    p.Update(all);
    p.BeginFrame();
    const Vector3 eye{0, 2, 0};
    const Frustum f =
        Frustum::FromMatrix(Matrix4x4::Perspective(60, 16.0f / 9, 0.3f, 1000) * Matrix4x4::View(eye, Quaternion::identity()));
    std::vector<DrawItem> opaque, transparent;
    p.Plan(all, f, eye, ~0u, false, false, opaque, &transparent);

    const Mesh& mesh = *p.ChunkMesh(0);
    ASSERT_GT(p.TileCount(0), 4);
    uint32_t tiled = 0;
    for (int t = 0; t < p.TileCount(0); ++t) tiled += p.TileRange(0, t).indexCount;
    EXPECT_EQ(tiled, mesh.indices.size()) << "every triangle in exactly one tile";
    EXPECT_EQ(mesh.triangleCount(), 400 * 12);

    // Boxes are told apart by their triangles' centres; every box in view is drawn, none far behind.
    std::set<std::pair<int, int>> drawn;
    float lastDistance = 0;
    for (const DrawItem& d : opaque) {
        EXPECT_GE(d.distance, lastDistance) << "nearest first";
        lastDistance = d.distance;
        const SubMesh r = p.TileRange(0, d.tile, d.tileCount);
        for (uint32_t i = r.indexStart; i < r.indexStart + r.indexCount; i += 3) {
            Vector3 c = (mesh.vertices[mesh.indices[i]] + mesh.vertices[mesh.indices[i + 1]] + mesh.vertices[mesh.indices[i + 2]]) / 3.0f;
            EXPECT_GT(c.z, -100) << "a tile behind the viewer";
            drawn.insert({int(std::lround((c.x + 285) / 30)), int(std::lround((c.z + 285) / 30))});
        }
    }
    int inView = 0;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z)
            if (f.Intersects(Bounds({x * 30.0f - 285, 0, z * 30.0f - 285}, Vector3::one()))) {
                ++inView;
                EXPECT_TRUE(drawn.count({x, z})) << x << "," << z;
            }
    EXPECT_GT(inView, 20);
    EXPECT_LT(drawn.size(), 300u) << "most of what is behind is culled";

    // Marked as small dressing, it is drawn only within the detail distance.
    all[0]->detail = true;
    p.detailDistance = 100;
    p.Update(all);
    p.BeginFrame();
    opaque.clear();
    p.Plan(all, f, eye, ~0u, false, false, opaque, &transparent);
    ASSERT_FALSE(opaque.empty());
    for (const DrawItem& d : opaque) EXPECT_LE(d.distance, 100);
    const Mesh& again = *p.ChunkMesh(0);
    float farthest = 0;
    for (const DrawItem& d : opaque) {
        const SubMesh r = p.TileRange(0, d.tile, d.tileCount);
        for (uint32_t i = r.indexStart; i < r.indexStart + r.indexCount; ++i)
            farthest = std::max(farthest, (again.vertices[again.indices[i]] - eye).magnitude());
    }
    EXPECT_LT(farthest, 100 + 2 * 64 * 1.5f) << "tiles beyond the detail distance are left out";
    EXPECT_GT(farthest, 60);
}

TEST_F(Batching, ShadowCastersAddTheirOwnPass) {
    GameObject* sun = Make("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    auto* light = sun->AddComponent<Light>(LightType::Directional);
    light->shadows = LightShadows::Soft;
    // Shadows cover only the first camera's near range: bring it close.
    Camera::main()->transform()->SetPosition({0, 10, -20});
    auto box = Mesh::Box();
    auto mat = Material::Create();
    for (int i = 0; i < 5; ++i) Add(box, mat, {float(i) * 3, 0, 0}, false);
    MeshRenderer* noCast = Add(Mesh::Sphere(), mat, {0, 0, 5}, false);
    noCast->castShadows = false;
    StepFrames(1);
    EXPECT_EQ(rs->stats().shadowDrawCalls, 1);       // the boxes, instanced; the sphere casts nothing
    EXPECT_EQ(rs->stats().drawCalls, 1 + 2 + 1);     // shadow, two groups, sky
    Camera::main()->transform()->SetPosition({0, 10, -2000});
    StepFrames(1);
    EXPECT_EQ(rs->stats().shadowDrawCalls, 0);  // out of shadow range
}

TEST_F(Batching, MaterialsAlikeButForColourShareADraw) {
    GameObject* sun = Make("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>(LightType::Directional)->shadows = LightShadows::Soft;
    Camera::main()->transform()->SetPosition({0, 10, -20});
    auto box = Mesh::Box();
    // One material per object, as models make them: three colours, then an equal copy.
    MeshRenderer* red = Add(box, Material::Create(Color::red()), {0, 0, 0}, false);
    Add(box, Material::Create(Color::green()), {3, 0, 0}, false);
    Add(box, Material::Create(Color::red()), {6, 0, 0}, false);
    auto glowing = Material::Create(Color::red());
    glowing->emission = Color::white();
    Add(box, glowing, {9, 0, 0}, false);
    // A two-part mesh: one shadow draw of the whole mesh, one main draw per part.
    auto two = Mesh::Merge({{box, Matrix4x4::Identity()}, {box, Matrix4x4::Translate({0, 2, 0})}}, true);
    MeshRenderer* parts = Add(two, Material::Create(Color::blue()), {-3, 0, 0}, false);
    parts->materials.push_back(Material::Create(Color::white()));
    StepFrames(1);
    EXPECT_EQ(rs->stats().shadowDrawCalls, 2);               // the boxes; the two-part mesh
    EXPECT_EQ(rs->stats().drawCalls, 2 + 2 + 2 + 1);         // shadow; plain and glowing boxes; parts; sky
    // Each instance carries its own material's colour.
    int reds = 0, greens = 0;
    for (const InstanceData& i : rs->planner().instances()) {
        reds += i.tint == Color::red();
        greens += i.tint == Color::green();
    }
    EXPECT_EQ(reds, 3);
    EXPECT_EQ(greens, 1);

    // Headless games only mark what is seen.
    rs->SetHeadlessPlanning(false);
    StepFrames(1);
    EXPECT_EQ(rs->stats().drawCalls, 0);
    EXPECT_TRUE(red->isVisible());
    Camera::main()->transform()->SetPosition({0, 10, -2000});
    Camera::main()->transform()->SetEulerAngles({0, 180, 0});
    StepFrames(1);
    EXPECT_FALSE(red->isVisible());
}

TEST_F(Batching, DynamicResolutionHoldsTheTargetBetweenHalfAndFull) {
    ASSERT_FLOAT_EQ(rs->targetFrameRate(), 60);  // no window: no cap, no software renderer
    rs->UpdateDynamicScale(40);
    EXPECT_EQ(rs->dynamicScale(), 1) << "off by default";
    rs->SetDynamicResolution(true);
    for (int i = 0; i < 600; ++i) rs->UpdateDynamicScale(40);  // 25 fps against 60
    EXPECT_FLOAT_EQ(rs->dynamicScale(), 0.5f);
    for (int i = 0; i < 30; ++i) rs->UpdateDynamicScale(1500);  // a load's stall is not a frame
    EXPECT_FLOAT_EQ(rs->dynamicScale(), 0.5f);
    for (int i = 0; i < 600; ++i) rs->UpdateDynamicScale(16);  // on target: holds
    EXPECT_FLOAT_EQ(rs->dynamicScale(), 0.5f);
    for (int i = 0; i < 600; ++i) rs->UpdateDynamicScale(5);
    EXPECT_FLOAT_EQ(rs->dynamicScale(), 1.0f);
    rs->UpdateDynamicScale(40);
    rs->SetDynamicResolution(false);
    EXPECT_FLOAT_EQ(rs->dynamicScale(), 1.0f);

    // The scale the 3D image renders at stays within half and full of the window whatever the
    // preset's own scale (low's 0.75 must not become a 0.375 floor), and is the preset's when off.
    for (auto [name, q] : std::vector<std::pair<const char*, QualitySettings>>{
             {"low", QualitySettings::Preset(QualityLevel::Low)},
             {"high", QualitySettings::Preset(QualityLevel::High)},
             {"software", SoftwareQuality()}}) {
        rs->SetQuality(q);
        rs->SetDynamicResolution(true);
        float lo = 1, hi = 0;
        auto feed = [&](int frames, float ms) {
            for (int i = 0; i < frames; ++i) {
                rs->UpdateDynamicScale(ms);
                lo = std::min(lo, rs->sceneScale());
                hi = std::max(hi, rs->sceneScale());
            }
        };
        feed(600, 200);  // 5 fps
        EXPECT_FLOAT_EQ(rs->sceneScale(), 0.5f) << name;
        feed(600, 2);
        EXPECT_FLOAT_EQ(rs->sceneScale(), 1.0f) << name;
        EXPECT_GE(lo, 0.5f) << name;
        EXPECT_LE(hi, 1.0f) << name;
        rs->SetDynamicResolution(false);
        EXPECT_FLOAT_EQ(rs->sceneScale(), q.renderScale) << name;
    }

    for (auto [name, soft] : std::vector<std::pair<const char*, bool>>{
             {"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"Google SwiftShader", true},
             {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, {"Mali-G78", false}})
        EXPECT_EQ(RenderSystem::IsSoftwareRendererName(name), soft) << name;
}

}  // namespace
}  // namespace nh
