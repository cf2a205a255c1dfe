/*
 * Runs the shared mission tests on the hand-built MissionWorld scene, keeping cached data in the
 * test's own folder and stepping 1/30 s, or up to 0.25 s unobserved.
 */
#include "tests/game/missions/MissionPlayTests.hpp"
#include "tests/game/missions/MissionWorld.hpp"

namespace nh::testing {

struct BareWorld {
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kCoarseStep = 0.25f;
    static std::filesystem::path DataFolder(const std::filesystem::path& testFolder) { return testFolder; }
    static std::vector<SceneEntry> Scenes() { return {{"GamePlay3", &MissionWorld::Build}}; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(BareWorld, MissionPlayTest, ::testing::Types<BareWorld>);

}  // namespace nh::testing
