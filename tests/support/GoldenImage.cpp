/*
 * Compares two image files pixel by pixel and fails the running test when they differ too much.
 * Both are decoded to the same four-channel layout, then judged by the mean difference and by the
 * share of pixels that are far off.
 */
#include "tests/support/GoldenImage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace nh {
namespace {

// Asks for four channels whatever the file holds, so the buffer is always w * h * 4 bytes. A
// failed load gives an empty vector.
std::vector<unsigned char> LoadRgba(const std::filesystem::path& path, int& w, int& h) {
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return {};
    std::vector<unsigned char> out(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return out;
}

}  // namespace

void ExpectMatchesGolden(const std::filesystem::path& shot, const std::filesystem::path& golden) {
    if (std::getenv("NH_UPDATE_GOLDEN") != nullptr) {
        // Throws if the screenshot is missing, so an update cannot pass while leaving the old
        // golden in place.
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    int w = 0, h = 0, gw = 0, gh = 0;
    const auto got = LoadRgba(shot, w, h);
    const auto want = LoadRgba(golden, gw, gh);
    ASSERT_FALSE(want.empty()) << golden << " is missing: NH_UPDATE_GOLDEN=1 writes it";
    ASSERT_FALSE(got.empty()) << shot << " was not written";
    // Equal sizes also keep the loop's index into want in range. A failed ASSERT leaves only this
    // function, not the calling test.
    ASSERT_EQ(w, gw);
    ASSERT_EQ(h, gh);
    double sum = 0;
    size_t off = 0;
    for (size_t i = 0; i < got.size(); i += 4) {
        int worst = 0;
        // Alpha is left out. A pixel off by (60, 0, 0) adds 60 and counts as far off; one off by
        // (40, 40, 40) adds 120 but does not.
        for (size_t k = 0; k < 3; ++k) {
            const int d = std::abs(int(got[i + k]) - int(want[i + k]));
            sum += d;
            worst = std::max(worst, d);
        }
        off += worst > 48 ? 1 : 0;
    }
    const double pixels = double(w) * double(h);
    // For 100 by 100 pixels the sum must stay under 75,000 and the far-off count under 100. A
    // small patch that is badly wrong can pass the mean and still fail the count.
    EXPECT_LT(sum / (pixels * 3), 2.5) << "mean difference per channel";
    EXPECT_LT(double(off) / pixels, 0.01) << "pixels far off";
}

}  // namespace nh
