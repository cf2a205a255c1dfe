#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "engine/core/Log.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"
#include "tests/game/missions/MissionWorld.hpp"

namespace nh::testing {

namespace {

struct SafetyWorld {
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kCoarseStep = 0.25f;
    static std::filesystem::path DataFolder(const std::filesystem::path& testFolder) { return testFolder; }
    static std::vector<SceneEntry> Scenes() { return {{"GamePlay3", &MissionWorld::Build}}; }
};

class ProgressSafetyTest : public MissionPlayTest<SafetyWorld> {
protected:
    PrefsStore OnDisk() { return PrefsStore(PlayerPrefs::Store().path()); }
    // Wins mission 0 by its kill rule and stops on the frame the win screen appears.
    void WinMissionZero() {
        Load();
        AdvanceTo(0.5);
        RunMission(0);
        Kills(3);
        ASSERT_TRUE(StepUntil([&] { return Shown(ui().gameWinScreen); }, 200));
    }
};

}  // namespace

// The app killed on the result screen (kill -9, a phone reclaiming memory) keeps the win: the
// result is made lasting at the end of the frame that earned it, not at the next quit.
TEST_F(ProgressSafetyTest, AWinSurvivesTheAppBeingKilledRightAfterIt) {
    PlayerPrefs::SetInt(K::CashReward, 40);
    PlayerPrefs::Save();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::SetQuiet(true);
        WinMissionZero();
        ::raise(SIGKILL);  // no quit, no flush: whatever is on disk now is all there is
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the scenario did not reach the win";
    PrefsStore store = OnDisk();
    EXPECT_EQ(store.GetInt(K::LevelsDone), 1);
    EXPECT_EQ(store.GetInt(K::CurrentLevel), 1);
    EXPECT_GT(store.GetInt(K::CashReward), 40);
}

// A win's burst of writes (mission keys, reward) costs one write to disk.
TEST_F(ProgressSafetyTest, AWinIsWrittenOnceForAllItsKeys) {
    Load();
    AdvanceTo(0.5);
    RunMission(0);
    PlayerPrefs::Save();
    const int before = PlayerPrefs::Store().flushCount();
    Kills(3);
    ASSERT_TRUE(StepUntil([&] { return Shown(ui().gameWinScreen); }, 200));
    EXPECT_EQ(PlayerPrefs::Store().flushCount(), before + 1);
    EXPECT_FALSE(PlayerPrefs::Store().dirty());
    EXPECT_EQ(OnDisk().GetInt(K::LevelsDone), 1);
}

// Cash piles up to the largest 32-bit value and stays there, from kills, pickups and rewards
// alike, instead of overflowing into a debt (or a sanitizer abort).
TEST_F(ProgressSafetyTest, CashStopsAtTheLargestValueInsteadOfWrapping) {
    PlayerPrefs::SetInt(K::CashReward, INT_MAX - 120);
    Load();
    AdvanceTo(0.5);
    ui().AddCivilianKillCash(50);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), INT_MAX - 70);
    ui().AddCivilianKillCashPickup(50);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), INT_MAX);
    for (int i = 0; i < 3; ++i) ui().AddCivilianKillCash(INT_MAX / 2);
    EXPECT_EQ(ui().inGameCashCount, INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), INT_MAX);
    RunMission(0);
    Kills(3);
    ASSERT_TRUE(StepUntil([&] { return Shown(ui().gameWinScreen); }, 200));
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), INT_MAX);
    EXPECT_EQ(ui().cashTextBox->text, "$ " + std::to_string(INT_MAX));
}

// A hit while a win is pending still lands (health, bar, flash) but a death then cannot start a
// second result: the win stands. Once play resumes, the next hit kills as usual.
TEST_F(ProgressSafetyTest, ADeathDuringAPendingWinLeavesTheWinStanding) {
    Load();
    AdvanceTo(0.5);
    RunMission(0);
    Kills(3);
    ASSERT_TRUE(gm().gameOver);
    gm().ReducePlayerHealth(30, false);
    EXPECT_FLOAT_EQ(gm().playerHealth, 70);
    EXPECT_FLOAT_EQ(gm().healthSlider->value(), 70);
    EXPECT_TRUE(Shown(ui().damageSprite));
    gm().ReducePlayerHealth(150, false);
    EXPECT_FLOAT_EQ(gm().healthSlider->value(), gm().healthSlider->minValue);
    EXPECT_FLOAT_EQ(gm().playerHealth, 0);
    gm().ReducePlayerHealthForWater(200, false);
    EXPECT_FALSE(gm().dead);
    ASSERT_TRUE(StepUntil([&] { return Time::timeScale == 0; }, 300));
    EXPECT_TRUE(Shown(ui().gameWinScreen));
    EXPECT_FALSE(Shown(ui().gameLoseScreen));
    EXPECT_TRUE(ui().resultStatus);
    EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 1);

    ui().OnResume();
    StepFrames(2);
    gm().ReducePlayerHealth(1, false);
    EXPECT_TRUE(gm().dead);
    ASSERT_TRUE(StepUntil([&] { return Shown(ui().gameLoseScreen); }, 300));
}

}  // namespace nh::testing
