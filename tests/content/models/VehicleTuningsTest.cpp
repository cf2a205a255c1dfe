#include <gtest/gtest.h>

#include "content/models/VehicleTunings.hpp"
#include "tests/packages/driving/DrivingFixture.hpp"

namespace nh::testing {
namespace {

// The game's own cars drive as well as the package's presets.
class VehicleTuningsTest : public DrivingFixture, public ::testing::WithParamInterface<int> {};

TEST_P(VehicleTuningsTest, DrivesOverAKerbAndStaysOnItsWheels) {
    ExpectDrivesOverAKerb(VehicleTunings::All()[size_t(GetParam())]);
}

INSTANTIATE_TEST_SUITE_P(Game, VehicleTuningsTest, ::testing::Range(0, int(VehicleTunings::All().size())),
                         [](const auto& info) { return VehicleTunings::All()[size_t(info.param)].name; });

}  // namespace
}  // namespace nh::testing
