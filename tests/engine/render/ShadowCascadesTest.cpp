#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/ShadowCascades.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

const Vector3 kSun = (Quaternion::Euler(50, 30, 0) * Vector3::forward()).normalized();

ShadowEye EyeAt(Vector3 pos, Vector3 euler) {
    ShadowEye e;
    e.position = pos;
    e.rotation = Quaternion::Euler(euler.x, euler.y, euler.z);
    return e;
}

TEST(ShadowCascades, EachPresetSlicesTheShadowedRangeIntoOverlappingCascades) {
    struct Case {
        const char* name;
        QualitySettings q;
        float farClip;
        std::vector<float> ends;
    };
    QualitySettings off = QualitySettings::Preset(QualityLevel::High);
    off.shadows = false;
    QualitySettings badSplits = QualitySettings::Preset(QualityLevel::High);
    badSplits.shadowSplits[0] = 50;  // past the second: dropped, not an empty slice
    const Case cases[] = {
        {"high", QualitySettings::Preset(QualityLevel::High), 1000, {12, 35, 90}},
        {"medium", QualitySettings::Preset(QualityLevel::Medium), 1000, {20, 70}},
        {"low", QualitySettings::Preset(QualityLevel::Low), 1000, {50}},
        {"high, near far plane", QualitySettings::Preset(QualityLevel::High), 30, {12, 30}},
        {"splits out of order", badSplits, 1000, {50, 90}},
        {"software", SoftwareQuality(), 1000, {}},
        {"off", off, 1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadowEye eye = EyeAt({10, 2, -5}, {5, 40, 0});
        eye.farClip = c.farClip;
        ShadowCascade out[kMaxShadowCascades];
        const int n = FitShadowCascades(eye, kSun, c.q, out);
        ASSERT_EQ(n, int(c.ends.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(out[i].farDepth, c.ends[size_t(i)]);
            EXPECT_LT(out[i].blendDepth, out[i].farDepth);
            EXPECT_NEAR(out[i].texel, 2 * out[i].radius / float(c.q.shadowMapSize), 1e-6f);
            if (i == 0) {
                EXPECT_FLOAT_EQ(out[i].nearDepth, eye.nearClip);
            } else {
                // The next slice starts where this one begins handing over, so the band is in both.
                EXPECT_FLOAT_EQ(out[i].nearDepth, out[i - 1].blendDepth);
                EXPECT_GT(out[i].radius, out[i - 1].radius);  // nearer is sharper
            }
        }
    }
}

// Every point of a slice (its frustum corners, whatever the pose) lies inside its cascade's map.
TEST(ShadowCascades, EachSliceOfTheViewFitsInsideItsMap) {
    const QualitySettings q = QualitySettings::Preset(QualityLevel::High);
    for (Vector3 euler : {Vector3{0, 0, 0}, Vector3{30, 120, 0}, Vector3{-20, 250, 10}, Vector3{85, 0, 0}}) {
        const ShadowEye eye = EyeAt({140, 1.7f, -60}, euler);
        ShadowCascade out[kMaxShadowCascades];
        const int n = FitShadowCascades(eye, kSun, q, out);
        ASSERT_EQ(n, 3);
        const float ty = std::tan(eye.fieldOfView * Mathf::Deg2Rad * 0.5f), tx = ty * eye.aspect;
        for (int i = 0; i < n; ++i)
            for (float z : {out[i].nearDepth, out[i].farDepth})
                for (float sx : {-1.0f, 1.0f})
                    for (float sy : {-1.0f, 1.0f}) {
                        const Vector3 p = eye.position + eye.rotation * Vector3{sx * tx * z, sy * ty * z, z};
                        const Vector3 ndc = out[i].viewProjection.MultiplyPoint(p);
                        EXPECT_LE(std::fabs(ndc.x), 1.0f) << i;
                        EXPECT_LE(std::fabs(ndc.y), 1.0f) << i;
                        EXPECT_LE(std::fabs(ndc.z), 1.0f) << i;
                    }
    }
}

// Snapped to texels, the maps move under a still caster only by whole texels as the eye moves
// and turns: its shadow edge stays put instead of shimmering.
TEST(ShadowCascades, AStillCastersShadowKeepsToItsTexelsAsTheEyeMoves) {
    const QualitySettings q = QualitySettings::Preset(QualityLevel::High);
    const Vector3 caster{3, 1, 8};
    ShadowCascade first[kMaxShadowCascades];
    FitShadowCascades(EyeAt({0, 1.7f, 0}, {0, 0, 0}), kSun, q, first);
    auto texelOf = [&](const ShadowCascade& c) {
        const Vector3 ndc = c.viewProjection.MultiplyPoint(caster);
        return Vector2{(ndc.x * 0.5f + 0.5f) * float(q.shadowMapSize), (ndc.y * 0.5f + 0.5f) * float(q.shadowMapSize)};
    };
    auto offGrid = [](float a, float b) {
        const float d = a - b;
        return std::fabs(d - std::round(d));
    };
    for (int step = 1; step <= 40; ++step) {
        // A third of the near map's texel each step, turning a little as a walking player's camera does.
        const float s = first[0].texel * 0.33f * float(step);
        ShadowCascade now[kMaxShadowCascades];
        FitShadowCascades(EyeAt({s, 1.7f, s * 0.5f}, {0, float(step) * 0.7f, 0}), kSun, q, now);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(now[i].radius, first[i].radius);
            const Vector2 a = texelOf(first[i]), b = texelOf(now[i]);
            EXPECT_LT(offGrid(a.x, b.x), 0.02f) << "step " << step;
            EXPECT_LT(offGrid(a.y, b.y), 0.02f) << "step " << step;
        }
    }
}

class CascadeCasters : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* cam = Make("Camera");
        cam->transform()->SetPosition({0, 1.7f, 0});
        cam->AddComponent<Camera>();
        GameObject* sun = Make("Sun");
        sun->transform()->SetEulerAngles({50, 30, 0});
        sun->AddComponent<Light>(LightType::Directional)->shadows = LightShadows::Soft;
        rs = &engine().System<RenderSystem>();
        rs->SetQuality(QualityLevel::High);
        rs->SetHeadlessPlanning(true);
    }
    MeshRenderer* Add(std::shared_ptr<Mesh> mesh, Vector3 pos, bool isStatic) {
        GameObject* go = Make("Part");
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>(std::move(mesh), Material::Create());
        r->isStatic = isStatic;
        return r;
    }
    RenderSystem* rs = nullptr;
};

// A caster is drawn only into the cascades whose light frustum holds it and, for moving ones,
// whose slice its shadow can reach.
TEST_F(CascadeCasters, ACasterGoesOnlyIntoTheCascadesItCanShadow) {
    MeshRenderer* mover = Add(Mesh::Box(), {0, 0.5f, 5}, false);
    Add(Mesh::Cylinder(), {2, 0.5f, 60}, false);
    // The sun is behind the eye: a building far ahead throws its shadow farther ahead still.
    Add(Mesh::Box({6, 20, 6}), {-4, 10, 75}, true);
    StepFrames(1);
    const RenderStats& s = rs->stats();
    ASSERT_EQ(s.shadowCascades, 3);
    EXPECT_EQ(s.cascadeDrawCalls[0], 1);  // the near box alone
    EXPECT_LE(s.cascadeDrawCalls[1], 1);  // at most the building, which its box may hold
    EXPECT_EQ(s.cascadeDrawCalls[2], 2);  // the far cylinder and the building, not the near box
    EXPECT_EQ(s.shadowDrawCalls, s.cascadeDrawCalls[0] + s.cascadeDrawCalls[1] + s.cascadeDrawCalls[2]);

    // Walked off to the far slice, the box leaves the near cascade and joins the cylinder's.
    mover->transform()->SetPosition({-2, 0.5f, 58});
    StepFrames(1);
    EXPECT_EQ(rs->stats().cascadeDrawCalls[0], 0);
    EXPECT_EQ(rs->stats().cascadeDrawCalls[2], 3);

    rs->SetQuality(QualityLevel::Medium);
    StepFrames(1);
    EXPECT_EQ(rs->stats().shadowCascades, 2);
}

}  // namespace
}  // namespace nh
