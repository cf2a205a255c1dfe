#include <gtest/gtest.h>

#include "content/missions/HitDirectionHud.hpp"

namespace nh {
namespace {

struct SideCase {
    Vector3 from, cameraForward;
    float degrees;
};

class HitSideTest : public ::testing::TestWithParam<SideCase> {};

// The wedge points at the shooter relative to where the camera looks: ahead is 0, right 90,
// behind 180 (either sign), left -90; height does not matter.
TEST_P(HitSideTest, PointsAtTheShooterFromTheCamerasView) {
    const SideCase c = GetParam();
    const float a = HitDirectionHud::ScreenAngle(c.from, {0, 0, 0}, c.cameraForward);
    if (std::abs(c.degrees) == 180) {
        EXPECT_NEAR(std::abs(a), 180, 0.01f);
    } else {
        EXPECT_NEAR(a, c.degrees, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HitSideTest,
                         ::testing::Values(SideCase{{0, 0, 10}, {0, 0, 1}, 0}, SideCase{{10, 5, 0}, {0, 0, 1}, 90},
                                           SideCase{{0, 0, -10}, {0, 0, 1}, 180}, SideCase{{-10, 0, 0}, {0, 0, 1}, -90},
                                           SideCase{{10, 0, 0}, {1, -0.3f, 0}, 0}, SideCase{{0, 0, 10}, {1, 0, 0}, -90}));

}  // namespace
}  // namespace nh
