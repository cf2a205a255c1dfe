// The game played from the launch scene on a fresh save folder by its own driver, which only
// presses keys, moves the mouse and touches the screen: every mission is won by play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/autoplay/Autoplay.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "game/missions/UIManager.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "tests/engine/prefs/TempFolder.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

class AutoplayTest : public EngineFixture {
protected:
    void SetUp() override {
        frameTime = 1.0f / 30.0f;
        EngineFixture::SetUp();
        // The city's caches are shared with the other scene tests; the progress starts empty.
        DataFolder::Override(std::filesystem::current_path() / "test-cache" / "gameplay3");
        PlayerPrefs::Open(folder_.path());
        SceneManager::SetBuildList(RegisteredScenes());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Time::timeScale = 1;
        PlayerPrefs::Close();
        DataFolder::ClearOverride();
    }
    TempFolder folder_;
};

TEST_F(AutoplayTest, FromTheLaunchSceneEveryMissionIsWonByPlay) {
    // NH_AUTOPLAY_FROM=N starts at mission N with the menus behind it (for working on one mission).
    const int from = std::getenv("NH_AUTOPLAY_FROM") ? std::atoi(std::getenv("NH_AUTOPLAY_FROM")) : 0;
    if (from > 0) {
        PlayerPrefs::SetInt(ProgressKeys::IsFirstTime, 1);
        PlayerPrefs::SetInt(ProgressKeys::LevelsDone, from);
        PlayerPrefs::SetInt(ProgressKeys::CurrentLevel, from);
    }
    ASSERT_TRUE(engine().sceneManager().LoadNow("Launch"));
    Autoplay* driver = Autoplay::Begin(false);
    driver->firstMission = from;
    Ref<Autoplay> alive(driver);
    // Long frames while the driver only waits (for the phone, through the call's lines).
    for (int guard = 0; alive && !driver->finished() && guard < 400000; ++guard) {
        if (driver->idle())
            engine().Step(0.25f);
        else
            StepFrames(1);
    }
    ASSERT_TRUE(alive);
    ASSERT_TRUE(driver->finished());
    std::printf("%s", driver->Report().c_str());
    EXPECT_EQ(PlayerPrefs::GetInt(ProgressKeys::IsFirstTime), 1) << "the consent was accepted";
    for (int n = from; n <= 9; ++n) EXPECT_TRUE(driver->Won(n)) << "mission " << n;
    EXPECT_EQ(PlayerPrefs::GetInt(ProgressKeys::LevelsDone), 10);
    EXPECT_EQ(PlayerPrefs::GetInt(ProgressKeys::GameCompleted), 1);
}

}  // namespace nh::testing
