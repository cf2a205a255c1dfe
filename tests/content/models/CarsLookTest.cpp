#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/app/App.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "tests/support/GoldenImage.hpp"

// Mesa keeps allocations past exit from unloaded driver modules (see the GL render tests).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace nh {
namespace {

namespace fs = std::filesystem;

bool Shoot(const std::string& scene, const fs::path& out, const fs::path& save) {
    std::vector<std::string> args = {"neonharbor",
                                     "--headless",
                                     "--frames",
                                     "30",
                                     "--scene",
                                     scene,
                                     "--width",
                                     "480",
                                     "--height",
                                     "270",
                                     "--quality",
                                     "high",
                                     "--dynamic-resolution",
                                     "off",
                                     "--save-dir",
                                     save.string(),
                                     "--screenshot",
                                     out.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const int rc = RunApp(int(argv.size()), argv.data(), RegisteredScenes());
    DataFolder::ClearOverride();
    return rc == 0 && fs::exists(out);
}

// The car line-up by day and at dusk against the images kept beside this test, so a later change
// cannot spoil the cars' shells, glass and lamps unnoticed. NH_UPDATE_GOLDEN=1 writes them anew
// (on purpose only, after looking at them).
TEST(CarsLook, TheCarLineUpsMatchTheirGoldenImages) {
    const fs::path dir = fs::temp_directory_path() / ("nh-cars-look-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* scene : {"ModelsCars", "ModelsCarsDusk"}) {
        SCOPED_TRACE(scene);
        const fs::path shot = dir / (std::string(scene) + ".png");
        ASSERT_TRUE(Shoot(scene, shot, dir / "save"));
        const fs::path golden = fs::path(NH_GOLDEN_DIR) / (std::string(scene) + ".png");
        ExpectMatchesGolden(shot, golden);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace nh
