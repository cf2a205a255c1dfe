#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/app/App.hpp"
#include "engine/prefs/DataFolder.hpp"

// Mesa keeps allocations past exit from unloaded driver modules (see the GL render tests).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace nh {
namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> LoadRgba(const fs::path& p, int& w, int& h) {
    int n = 0;
    unsigned char* px = stbi_load(p.c_str(), &w, &h, &n, 4);
    if (!px)
        return {};
    std::vector<unsigned char> out(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return out;
}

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
    const bool update = std::getenv("NH_UPDATE_GOLDEN") != nullptr;
    for (const char* scene : {"ModelsCars", "ModelsCarsDusk"}) {
        SCOPED_TRACE(scene);
        const fs::path shot = dir / (std::string(scene) + ".png");
        ASSERT_TRUE(Shoot(scene, shot, dir / "save"));
        const fs::path golden = fs::path(NH_GOLDEN_DIR) / (std::string(scene) + ".png");
        if (update) {
            fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
            continue;
        }
        int w = 0, h = 0, gw = 0, gh = 0;
        auto got = LoadRgba(shot, w, h);
        auto want = LoadRgba(golden, gw, gh);
        ASSERT_FALSE(want.empty()) << golden << " is missing: NH_UPDATE_GOLDEN=1 writes it";
        ASSERT_EQ(w, gw);
        ASSERT_EQ(h, gh);
        double sum = 0;
        size_t off = 0;
        for (size_t i = 0; i < got.size(); i += 4) {
            int worst = 0;
            for (size_t k = 0; k < 3; ++k) {
                int d = std::abs(int(got[i + k]) - int(want[i + k]));
                sum += d;
                worst = std::max(worst, d);
            }
            off += worst > 48 ? 1 : 0;
        }
        const double pixels = double(w) * double(h);
        EXPECT_LT(sum / (pixels * 3), 2.5) << "mean difference per channel";
        EXPECT_LT(double(off) / pixels, 0.01) << "pixels far off";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace nh
