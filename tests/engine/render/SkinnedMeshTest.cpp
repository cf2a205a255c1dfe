#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSystem.hpp"
#include "tests/engine/render/SkinFixture.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class Skinning : public testing::EngineFixture {
protected:
    testing::TwoBoneBar Bar() {
        return testing::TwoBoneBar([this](const char* n) { return Make(n); });
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(Skinning, VerticesFollowTheirBonesAndBlendAtTheJoint) {
    auto bar = Bar();
    bar.root->transform()->SetPosition({5, 0, 0});
    const Mesh& mesh = *bar.skin->mesh;
    // At rest the bar stands where it was made, moved with its root.
    for (size_t i : {size_t(0), size_t(17), size_t(35)})
        ExpectNear(bar.skin->SkinnedVertex(mesh, i), mesh.vertices[i] + Vector3{5, 0, 0});

    // Bend the elbow a right angle about z: the upper half lies along -x from the joint.
    bar.upper->SetLocalEulerAngles({0, 0, 90});
    const Vector3 joint{5, 1, 0};
    const Quaternion turn = Quaternion::Euler(0, 0, 90);
    struct Case {
        size_t vertex;
        float upperWeight;
    } cases[] = {{0, 0}, {13, 0}, {16, 0.5f}, {32, 1}, {35, 1}};
    for (const Case& c : cases) {
        const Vector3 v = mesh.vertices[c.vertex];
        const Vector3 onLower = v + Vector3{5, 0, 0};
        const Vector3 onUpper = joint + turn * (v - Vector3{0, 1, 0});
        ExpectNear(bar.skin->SkinnedVertex(mesh, c.vertex),
                   onLower * (1 - c.upperWeight) + onUpper * c.upperWeight);
    }
}

TEST_F(Skinning, BoundsFollowTheBones) {
    auto bar = Bar();
    Bounds rest = bar.skin->bounds();
    EXPECT_NEAR(rest.max().y, 2.0f, 1e-3f);
    EXPECT_NEAR(rest.min().x, -0.1f, 1e-3f);
    bar.upper->SetLocalEulerAngles({0, 0, 90});  // the tip swings to x = -1
    Bounds bent = bar.skin->bounds();
    EXPECT_LT(bent.max().y, 1.2f);
    EXPECT_NEAR(bent.min().x, -1.0f, 0.02f);
    for (size_t i = 0; i < bar.skin->mesh->vertices.size(); ++i)
        EXPECT_TRUE(bent.Contains(bar.skin->SkinnedVertex(*bar.skin->mesh, i))) << i;
    // A bone moved by its parent moves the bounds too.
    bar.root->transform()->SetPosition({0, 0, 30});
    EXPECT_NEAR(bar.skin->bounds().center.z, 30, 0.2f);
}

TEST_F(Skinning, EachFigureIsOneDrawWithItsShadowNearAndTheLightMeshFar) {
    GameObject* cam = Make("Camera");
    cam->transform()->SetPosition({0, 1, -6});
    cam->AddComponent<Camera>();
    GameObject* sun = Make("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>(LightType::Directional)->shadows = LightShadows::Soft;
    RenderSystem& rs = engine().System<RenderSystem>();
    rs.SetHeadlessPlanning(true);
    auto near = Bar(), alsoNear = Bar();
    alsoNear.root->transform()->SetPosition({1, 0, 0});
    auto light = std::make_shared<Mesh>();
    for (auto* s : {near.skin, alsoNear.skin}) {
        s->lodMesh = s->mesh;  // any mesh on the same bones
        s->lodDistance = 20;
        s->shadowDistance = 15;
    }
    StepFrames(1);
    // Skinned figures never share an instanced draw: each carries its own bones.
    EXPECT_EQ(rs.stats().shadowDrawCalls, 2);
    EXPECT_EQ(rs.stats().drawCalls, 2 + 2 + 1);  // shadows, bodies, sky

    std::vector<DrawItem> opaque;
    auto plan = [&](const Vector3& eye) {
        opaque.clear();
        rs.planner().BeginFrame();
        rs.planner().eye = eye;
        rs.planner().Plan(
            rs.renderers(),
            Frustum::FromMatrix(Camera::main()->projectionMatrix() * Camera::main()->worldToCameraMatrix()),
            eye, ~0u, false, false, opaque, nullptr);
    };
    near.skin->lodMesh = light;
    light->vertices = near.skin->mesh->vertices;
    light->indices = {0, 4, 5};
    light->boneWeights = near.skin->mesh->boneWeights;
    light->bindposes = near.skin->mesh->bindposes;
    light->MarkModified();
    plan({0, 1, -6});
    ASSERT_EQ(opaque.size(), 2u);
    for (const DrawItem& d : opaque) EXPECT_EQ(d.mesh, d.skin->mesh.get());
    plan({0, 1, -60});  // past the detail distance: the light mesh
    for (const DrawItem& d : opaque) {
        if (d.skin == near.skin) {
            EXPECT_EQ(d.mesh, light.get());
        }
    }
    // The far mesh only where the quality sets a far distance, and only past the light mesh's.
    auto farthest = std::make_shared<Mesh>();
    farthest->vertices = light->vertices;
    farthest->indices = light->indices;
    farthest->boneWeights = light->boneWeights;
    farthest->bindposes = light->bindposes;
    farthest->MarkModified();
    near.skin->farMesh = farthest;
    struct Case {
        float farDistance, eyeZ;
        const Mesh* expect;
    };
    for (const Case& c : {Case{0, -60, light.get()}, Case{30, -60, farthest.get()}, Case{30, -25, light.get()},
                          Case{5, -15, near.skin->mesh.get()}}) {
        rs.planner().skinFarDistance = c.farDistance;
        plan({0, 1, c.eyeZ});
        for (const DrawItem& d : opaque)
            if (d.skin == near.skin) {
                EXPECT_EQ(d.mesh, c.expect) << c.farDistance << " at " << c.eyeZ;
            }
    }
    rs.planner().skinFarDistance = 0;
    near.skin->farMesh = nullptr;

    // Far figures cast no shadow; a preset's character detail scales the distances.
    cam->transform()->SetPosition({0, 1, -25});
    StepFrames(1);
    EXPECT_EQ(rs.stats().shadowDrawCalls, 0);
    QualitySettings q = QualitySettings::Preset(QualityLevel::High);
    q.characterDetail = 2;
    rs.SetQuality(q);
    StepFrames(1);
    EXPECT_EQ(rs.stats().shadowDrawCalls, 2);
}

}  // namespace
}  // namespace nh
