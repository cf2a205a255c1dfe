#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/city/CityBuilder.hpp"
#include "content/city/DayNightCycle.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "tests/support/EngineFixture.hpp"
#include "tests/support/GoldenImage.hpp"
#include "tests/support/TestWindow.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

// Mesa keeps allocations past exit from unloaded driver modules (see the GL render tests).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace nh {
namespace {

class CityLook : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("nh_citylook_" + std::to_string(getpid()));
        DataFolder::Override(dir_);
        window = testing::OpenTestWindow(320, 180);
        if (!window) GTEST_SKIP() << "no display and no offscreen context";
        rs = &engine().System<RenderSystem>();
        rs->AttachWindow(window.get());
        if (!rs->hasGpu()) GTEST_SKIP() << "renderer unavailable";
    }
    void TearDown() override {
        window.reset();
        EngineFixture::TearDown();
        DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    struct Frame {
        double meanLuma = 0;
        double black = 0;   // share of pixels exactly black (a NaN shows as black)
        double bright = 0;  // share of pixels near white (lamps, lit windows)
        double roadLuma = 0; // the lower left quarter: the road, lit by the sun or the lamps
    };
    Frame Shoot() {
        auto path = (dir_ / "frame.png").string();
        rs->RequestScreenshot(path);
        StepFrames(1);
        Frame f;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!px) return f;
        size_t count = size_t(w) * size_t(h);
        size_t road = 0;
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = px + i * 4;
            double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            if (int(i % size_t(w)) < w / 2 && int(i / size_t(w)) > h * 3 / 4) {
                f.roadLuma += l;
                ++road;
            }
            f.meanLuma += l / double(count);
            f.black += (p[0] == 0 && p[1] == 0 && p[2] == 0) ? 1.0 / double(count) : 0;
            f.bright += l > 190 ? 1.0 / double(count) : 0;
        }
        stbi_image_free(px);
        f.roadLuma /= double(std::max<size_t>(1, road));
        return f;
    }
    std::filesystem::path dir_;
    std::unique_ptr<Window> window;
    RenderSystem* rs = nullptr;
};

// The downtown street at 1 pm and at 11 pm, on the cheapest and the richest preset: the
// setting changes the frame (darker at night, lamps and windows lit), and neither path
// leaves black holes from broken light values.
TEST_F(CityLook, TimeOfDayChangesTheStreetAndEveryPresetDrawsIt) {
    CityOptions o = CityOptions::Small();
    o.traffic = false;
    o.pedestrians = false;
    o.buildNavMesh = false;
    City city = CityBuilder::Build(o);
    GameObject* cam = Make("Main Camera");
    auto* c = cam->AddComponent<Camera>();
    c->farClipPlane = 1500;
    cam->transform()->SetPosition({49.5f, 1.7f, -40});
    cam->transform()->LookAt({49.5f, 12, 60});
    auto* cycle = city.sun->GetComponent<DayNightCycle>();
    ASSERT_NE(cycle, nullptr);
    StepFrames(2);
    for (QualityLevel q : {QualityLevel::Low, QualityLevel::High}) {
        SCOPED_TRACE(q == QualityLevel::Low ? "low" : "high");
        rs->SetQuality(q);
        cycle->hour = 13;
        cycle->Apply();
        StepFrames(1);
        Frame day = Shoot();
        cycle->hour = 23;
        cycle->Apply();
        StepFrames(1);
        Frame night = Shoot();
        EXPECT_TRUE(cycle->lightsOn());
        EXPECT_GT(day.meanLuma, 60);
        EXPECT_GT(day.roadLuma, night.roadLuma * 1.5) << "the road is darker at night";
        EXPECT_GT(night.meanLuma, 8) << "but not black: the sky and lamps light it";
        EXPECT_GT(night.bright, 0.004) << "lamps and windows glow at night";
        EXPECT_GT(night.bright, day.bright * 0.5);
        EXPECT_LT(day.black, 0.005);
        EXPECT_LT(night.black, 0.05);
    }
}

// The pixels of a PNG, empty when it cannot be read.
// Four fixed views on the richest preset against the images kept beside this test, so a
// later change cannot spoil the look unnoticed. A small tolerance absorbs driver rounding;
// NH_UPDATE_GOLDEN=1 writes the images anew (on purpose only, after looking at them).
TEST_F(CityLook, FourFixedViewsMatchTheirGoldenImages) {
    struct View {
        const char* name;
        Vector3 eye, target;
        float hour;
    };
    const View views[] = {
        {"downtown_day", {49.5f, 1.7f, -40}, {49.5f, 12, 60}, 13},
        {"downtown_night", {49.5f, 1.7f, -40}, {49.5f, 12, 60}, 23},
        {"blocks_above", {-100, 70, -160}, {-60, 0, 20}, 10},
        {"dusk_skyline", {170, 45, -160}, {60, 30, 60}, 19.5f},
    };
    CityOptions o = CityOptions::Small();
    o.traffic = false;
    o.pedestrians = false;
    o.buildNavMesh = false;
    City city = CityBuilder::Build(o);
    auto* cycle = city.sun->GetComponent<DayNightCycle>();
    GameObject* cam = Make("Main Camera");
    auto* c = cam->AddComponent<Camera>();
    c->farClipPlane = 1500;
    rs->SetQuality(QualityLevel::High);
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        cam->transform()->SetPosition(v.eye);
        cam->transform()->LookAt(v.target);
        cycle->hour = v.hour;
        cycle->Apply();
        StepFrames(2);
        auto shot = (dir_ / (std::string(v.name) + ".png")).string();
        rs->RequestScreenshot(shot);
        StepFrames(1);
        const std::string golden = std::string(NH_GOLDEN_DIR) + "/" + v.name + ".png";
        ExpectMatchesGolden(shot, golden);
    }
}

}  // namespace
}  // namespace nh
