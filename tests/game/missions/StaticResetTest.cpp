#include <gtest/gtest.h>

#include "game/menus/ClotheStore.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/missions/timer.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "tests/support/EngineFixture.hpp"
#include "tests/support/StaticReset.hpp"

namespace nh::testing {
namespace {

class GameStaticsTest : public EngineFixture {};

// The wardrobe's kept choice and the run's flags and clock are the game's own statics: a test
// that leaves them changed must not change the next test's result.
TEST_F(GameStaticsTest, AreResetBeforeEveryTest) {
    auto* store = Make("Wardrobe")->AddComponent<ClotheStore>();
    store->isHatTemp = 2;
    engine().Destroy(store->gameObject());
    StepFrames(1);
    ASSERT_EQ(ClotheStore::Choice().isHatTemp, 2) << "kept after the wardrobe closed";
    GameManager::isRestart = true;
    UIManager::Settime = true;
    timer::tmer = 42;
    DrivingInput::controlMode = ControlMode::touch;
    DrivingInput::accelFwd = 1;
    ResetStatics();
    EXPECT_EQ(ClotheStore::Choice().isHatTemp, -1);
    EXPECT_FALSE(GameManager::isRestart);
    EXPECT_FALSE(UIManager::Settime);
    EXPECT_EQ(timer::tmer, 0);
    EXPECT_EQ(DrivingInput::controlMode, ControlMode::simple);
    EXPECT_EQ(DrivingInput::accelFwd, 0);
}

}  // namespace
}  // namespace nh::testing
