/*
 * Renders six figures side by side in a small window and compares screenshots at high and low
 * quality with stored images. The fixture opens the window and attaches the renderer, and skips
 * the test where either is unavailable. The test builds camera, light, ground and figures once,
 * then changes just the quality between shots, so both images show the same scene.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/models/ModelLibrary.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"
#include "tests/support/EngineFixture.hpp"
#include "tests/support/GoldenImage.hpp"
#include "tests/support/TestWindow.hpp"


// Leak checking is turned off for this binary in CarsLookTest.cpp (Mesa keeps allocations past exit).

namespace nh {
namespace {

class CharacterLook : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Render settings are static and outlive a test, so they are put back to defaults before
        // this test changes fog and ambient light.
        RenderSettings::Reset();
        window = testing::OpenTestWindow(320, 180);
        if (!window)
            GTEST_SKIP() << "no display and no offscreen context";
        rs = &engine().System<RenderSystem>();
        rs->AttachWindow(window.get());
        if (!rs->hasGpu())
            GTEST_SKIP() << "renderer unavailable";
    }
    // Runs after a skip too, when the window may be null; reset accepts that. The window goes
    // before the engine is torn down.
    void TearDown() override {
        window.reset();
        EngineFixture::TearDown();
    }
    std::unique_ptr<Window> window;
    RenderSystem* rs = nullptr;
};

// A line-up of figures close up (faces, hands, hair, what they wear) at high and at low
// against the images kept beside this test. NH_UPDATE_GOLDEN=1 writes them anew (on purpose
// only, after looking at them).
TEST_F(CharacterLook, ALineUpMatchesItsGoldenImagesAtHighAndLow) {
    RenderSettings::fog = false;
    RenderSettings::ambientIntensity = 1.05f;
    GameObject* cam = Make("Main Camera");
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 42;
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = {0.8f, 0.83f, 0.88f, 1};
    cam->transform()->SetPosition({0, 1.55f, -3.6f});
    cam->transform()->LookAt({0, 1.05f, 0});
    GameObject* sun = Make("Sun");
    sun->transform()->SetEulerAngles({48, 35, 0});
    sun->AddComponent<Light>(LightType::Directional)->shadows = LightShadows::Soft;
    Make("Ground")->AddComponent<MeshRenderer>(Mesh::Plane(20, 20),
                                               Material::Create({0.5f, 0.52f, 0.54f, 1}));
    const Template* people[] = {&ModelLibrary::Civilian(0), &ModelLibrary::Civilian(3),
                                &ModelLibrary::Playable(0), &ModelLibrary::Civilian(4),
                                &ModelLibrary::Gangster(1), &ModelLibrary::RobotShooter()};
    // Centres the row on x = 0 with 0.72 between neighbours: index 0 stands at -2.5 * 0.72 = -1.8
    // and index 5 at 1.8. The half turn makes them face the camera on the -z side.
    for (int i = 0; i < 6; ++i) {
        GameObject* go =
            Instantiate(*people[i], {(float(i) - 2.5f) * 0.72f, 0, 0}, Quaternion::Euler(0, 180, 0));
        // The ground is a mesh without a collider, so a body left to physics would fall out of the
        // picture.
        if (auto* rb = go->GetComponent<Rigidbody>())
            rb->isKinematic = true;
    }
    // The process id keeps runs at the same time from writing over each other's shots.
    const auto dir = std::filesystem::temp_directory_path() / ("nh_charlook_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (QualityLevel q : {QualityLevel::High, QualityLevel::Low}) {
        const char* name = q == QualityLevel::High ? "lineup_high.png" : "lineup_low.png";
        SCOPED_TRACE(name);
        rs->SetQuality(q);
        // Frames are drawn at the new quality before the shot is requested; the one stepped after
        // the request produces the file.
        StepFrames(2);
        const std::string shot = (dir / name).string();
        rs->RequestScreenshot(shot);
        StepFrames(1);
        const std::string golden = (std::filesystem::path(NH_GOLDEN_DIR) / name).string();
        ExpectMatchesGolden(shot, golden);
    }
    // With an error code, a failed clean-up does not throw and so cannot fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace nh
