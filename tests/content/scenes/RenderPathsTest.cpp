/*
 * Draws three scenes twice in one process, through desktop GL and through GL ES, and compares the
 * two screenshots pixel by pixel. Shoot runs the game's entry point for 40 headless frames and
 * leaves a PNG, which Load reads back as RGBA bytes. Dynamic resolution is off and the size is
 * fixed, so the two pictures can be compared byte for byte at the same index. The two paths use
 * separate save folders, so neither starts from settings the other stored.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/app/App.hpp"
#include "engine/prefs/DataFolder.hpp"

namespace nh {
namespace {

namespace fs = std::filesystem;

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Image Load(const fs::path& p) {
    Image img;
    int n = 0;
    // The 4 forces RGBA output whatever the PNG holds. If the file cannot be read, rgba stays
    // empty, which the caller checks for.
    if (unsigned char* d = stbi_load(p.c_str(), &img.w, &img.h, &n, 4)) {
        img.rgba.assign(d, d + size_t(img.w) * img.h * 4);
        stbi_image_free(d);
    }
    return img;
}

// Runs the game headless into a screenshot; the phones' path with `gles`.
bool Shoot(const std::string& scene, bool gles, const fs::path& out, const fs::path& save) {
    std::vector<std::string> args = {"neonharbor", "--headless", "--frames", "40", "--scene", scene,
                                     "--width", "480", "--height", "270", "--quality", "high",
                                     "--dynamic-resolution", "off", "--save-dir", save.string(),
                                     "--screenshot", out.string()};
    if (gles) args.push_back("--gles");
    // These pointers lead into the strings of args, so args must not grow from here on; that is
    // why --gles is appended first.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const int rc = RunApp(int(argv.size()), argv.data(), RegisteredScenes());
    DataFolder::ClearOverride();
    return rc == 0 && fs::exists(out);
}

// The same scenes drawn through desktop GL and through GL ES match closely: the shaders, the
// GUI and the read-back behave the same on the path phones take.
TEST(RenderPathsTest, DesktopAndEmbeddedPathsDrawTheSameFrames) {
    const fs::path dir = fs::temp_directory_path() / ("nh-render-paths-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* scene : {"CityDusk", "UiDemo", "Menu"}) {
        SCOPED_TRACE(scene);
        const fs::path gl = dir / (std::string(scene) + "-gl.png"), es = dir / (std::string(scene) + "-es.png");
        ASSERT_TRUE(Shoot(scene, false, gl, dir / "save-gl"));
        ASSERT_TRUE(Shoot(scene, true, es, dir / "save-es")) << "no GL ES 3.0 frame";
        const Image a = Load(gl), b = Load(es);
        ASSERT_EQ(a.w, b.w);
        ASSERT_EQ(a.h, b.h);
        // Two failed loads would both be 0 by 0 and pass the size checks, so this catches them.
        ASSERT_FALSE(a.rgba.empty());
        double sum = 0;
        size_t far = 0, lit = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
                sum += d;
                worst = std::max(worst, d);
            }
            // A pixel off by 30 in red alone counts here, yet adds just 10 to its three-channel
            // average. At 480 by 270 there are 129,600 pixels, so at most 1,295 may differ this
            // much.
            if (worst > 24) ++far;
            if (a.rgba[i] + a.rgba[i + 1] + a.rgba[i + 2] > 30) ++lit;
        }
        const size_t pixels = a.rgba.size() / 4;
        EXPECT_GT(lit, pixels / 10) << "the frame is nearly black: nothing was drawn";
        EXPECT_LT(sum / double(pixels * 3), 2.0) << "mean difference per channel";
        EXPECT_LT(double(far) / double(pixels), 0.01) << "share of pixels that differ visibly";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace nh
