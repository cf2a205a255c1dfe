#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"
#include "tests/engine/render/SkinFixture.hpp"
#include "tests/support/TestWindow.hpp"
#include "tests/support/EngineFixture.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

// Mesa and D-Bus keep allocations past exit from driver modules that are unloaded
// by then, so their frames cannot be matched by a suppression: leak checks stay
// with the GL-free render tests.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace nh {
namespace {

// Needs a display or an offscreen EGL context; skips without either.
class GLRender : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RenderSettings::Reset();
        window = testing::OpenTestWindow(160, 120);
        if (!window) GTEST_SKIP() << "no display and no offscreen context";
        rs = &engine().System<RenderSystem>();
        rs->AttachWindow(window.get());
        if (!rs->hasGpu()) GTEST_SKIP() << "renderer unavailable";
    }
    void TearDown() override {
        window.reset();
        EngineFixture::TearDown();
    }
    struct Image {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
    };
    Image Shoot() {
        auto path = (std::filesystem::temp_directory_path() / ("nh_render_" + std::to_string(::getpid()) + ".png")).string();
        rs->RequestScreenshot(path);
        StepFrames(1);
        Image img;
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &n, 4);
        if (data) {
            img.px.assign(data, data + size_t(img.w) * img.h * 4);
            stbi_image_free(data);
        }
        if (!std::getenv("NH_KEEP_SHOT")) std::filesystem::remove(path);
        return img;
    }
    std::unique_ptr<Window> window;
    RenderSystem* rs = nullptr;
};

TEST_F(GLRender, DrawsSceneOverlayAndWritesPng) {
    RenderSettings::fog = false;
    Make("Camera")->AddComponent<Camera>();
    GameObject* box = Make("Box");
    box->transform()->SetPosition({0, 0, 4});
    auto mat = Material::Create(Color::red());
    mat->unlit = true;
    box->AddComponent<MeshRenderer>(Mesh::Box(), mat);
    GameObject* sun = Make("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>(LightType::Directional)->shadows = LightShadows::Soft;
    rs->overlay().DrawQuad({0, 0, 10, 10}, Color::green());
    // A broken mesh is refused, not handed to the GPU.
    auto broken = Mesh::Box();
    broken->name = "Broken";
    broken->indices[5] = 999;
    broken->MarkModified();
    Make("Broken")->AddComponent<MeshRenderer>(broken, mat)->transform()->SetPosition({3, 0, 8});
    Log::Capture log;

    Image img = Shoot();
    EXPECT_TRUE(log.Contains("Mesh 'Broken' has an index past"));
    ASSERT_EQ(img.w, 160);
    ASSERT_EQ(img.h, 120);
    const uint8_t* centre = img.At(80, 60);
    EXPECT_GT(centre[0], 150);
    EXPECT_LT(centre[1], 60);
    const uint8_t* sky = img.At(80, 3);  // PNG rows run top-down
    EXPECT_GT(sky[2], sky[0]);
    const uint8_t* quad = img.At(3, 3);
    EXPECT_GT(quad[1], 200);
    EXPECT_LT(quad[0], 40);
    EXPECT_GE(rs->stats().drawCalls, 4);  // shadow, sky, box, overlay
    EXPECT_EQ(rs->lastScreenshot().empty(), false);
}

TEST_F(GLRender, ShadowDarkensTheGroundAndParticlesDraw) {
    RenderSettings::fog = false;
    GameObject* cam = Make("Camera");
    cam->transform()->SetPosition({0, 6, -6});
    cam->transform()->SetEulerAngles({45, 0, 0});
    cam->AddComponent<Camera>();
    auto grey = Material::Create(Color{0.7f, 0.7f, 0.7f});
    Make("Ground")->AddComponent<MeshRenderer>(Mesh::Plane(40, 40), grey)->isStatic = true;
    GameObject* blocker = Make("Blocker");
    blocker->transform()->SetPosition({0, 3, 0});
    blocker->AddComponent<MeshRenderer>(Mesh::Box({3, 0.2f, 3}), grey);
    GameObject* sun = Make("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});  // straight down: the shadow lands under the blocker
    sun->AddComponent<Light>(LightType::Directional)->shadows = LightShadows::Soft;

    Camera* c = Camera::main();
    Image img = Shoot();
    Vector3 under = c->WorldToScreenPoint({0, 0, 0.9f}), open = c->WorldToScreenPoint({6, 0, 0});
    auto lum = [&](Vector3 s) {
        const uint8_t* p = img.At(int(s.x), img.h - 1 - int(s.y));
        return p[0] + p[1] + p[2];
    };
    EXPECT_LT(lum(under) * 1.5, lum(open));
    int before = rs->stats().drawCalls;
    GameObject* fx = Make("Fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 100;
    StepFrames(3);
    EXPECT_EQ(rs->stats().drawCalls, before + 1);
}

// Each pixel reads the cascade its depth falls in: a slab's shadow darkens the ground in the
// near, the middle and the far cascade alike.
TEST_F(GLRender, EveryCascadeDarkensTheGroundItCovers) {
    RenderSettings::fog = false;
    QualitySettings q = QualitySettings::Preset(QualityLevel::High);
    q.shadowSplits[0] = 15;
    q.shadowSplits[1] = 30;
    q.shadowDistance = 60;
    rs->SetQuality(q);
    GameObject* cam = Make("Camera");
    cam->transform()->SetPosition({0, 12, 0});
    cam->transform()->SetEulerAngles({35, 0, 0});
    cam->AddComponent<Camera>();
    auto grey = Material::Create(Color{0.7f, 0.7f, 0.7f});
    Make("Ground")->AddComponent<MeshRenderer>(Mesh::Plane(200, 200), grey)->isStatic = true;
    GameObject* sun = Make("Sun");
    sun->transform()->SetEulerAngles({60, 90, 0});  // travelling +x: a slab's shadow lands beside it
    sun->AddComponent<Light>(LightType::Directional)->shadows = LightShadows::Soft;
    // Ground depths along the view 12, 21 and 38 m: one in each cascade, clear of the blend bands.
    const float zs[] = {6.5f, 17, 38};
    for (float z : zs) {
        GameObject* slab = Make("Slab");
        slab->transform()->SetPosition({-1.15f, 2, z});
        slab->AddComponent<MeshRenderer>(Mesh::Box({2, 0.2f, 2 + z * 0.1f}), grey);
    }
    Camera* c = Camera::main();
    Image img = Shoot();
    ASSERT_EQ(rs->stats().shadowCascades, 3);
    auto lum = [&](Vector3 world) {
        Vector3 s = c->WorldToScreenPoint(world);
        const uint8_t* p = img.At(int(s.x), img.h - 1 - int(s.y));
        return p[0] + p[1] + p[2];
    };
    for (float z : zs) {
        SCOPED_TRACE(z);
        EXPECT_LT(lum({0, 0, z}) * 1.5, lum({3.5f, 0, z}));
    }
}

TEST_F(GLRender, TheGpuBendsASkinnedMeshWhereTheCpuSays) {
    RenderSettings::fog = false;
    GameObject* cam = Make("Camera");
    cam->transform()->SetPosition({0, 1, -4});
    cam->AddComponent<Camera>();
    auto red = Material::Create(Color::red());
    red->unlit = true;
    red->doubleSided = true;
    testing::TwoBoneBar bar([this](const char* n) { return Make(n); }, red);
    bar.upper->SetLocalEulerAngles({0, 0, 90});
    Camera* c = Camera::main();
    const Mesh& mesh = *bar.skin->mesh;
    // The middle of the bent upper half, from the CPU's skinning of its end rings.
    Vector3 tip{};
    for (size_t i = 28; i < 36; ++i) tip += bar.skin->SkinnedVertex(mesh, i) / 8.0f;
    Vector3 bentAt = (tip + Vector3{0, 1, 0}) * 0.5f;
    ASSERT_GT(std::fabs(tip.x), 0.8f);  // the CPU agrees the bar is bent
    Image img = Shoot();
    ASSERT_GT(img.w, 0);
    auto isRed = [&](Vector3 world) {
        Vector3 s = c->WorldToScreenPoint(world);
        const uint8_t* p = img.At(int(s.x), img.h - 1 - int(s.y));
        return p[0] > 150 && p[1] < 80 && p[2] < 80;
    };
    EXPECT_TRUE(isRed(bentAt));
    EXPECT_TRUE(isRed({0, 0.4f, 0}));    // the lower half stays put
    EXPECT_FALSE(isRed({0, 1.8f, 0}));   // nothing left where the unbent tip was
    EXPECT_EQ(rs->stats().drawCalls - rs->stats().postPasses, 2);  // sky and the bar
}

}  // namespace
}  // namespace nh
