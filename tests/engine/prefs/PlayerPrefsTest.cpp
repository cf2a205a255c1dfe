#include "engine/prefs/PlayerPrefs.hpp"

#include <gtest/gtest.h>

#include "engine/core/Behaviour.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PrefsSystem.hpp"
#include "tests/engine/prefs/TempFolder.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DataFolder::Override(dataDir.path());
    }
    void TearDown() override {
        PlayerPrefs::Close();
        DataFolder::ClearOverride();
        EngineFixture::TearDown();
    }
    // What a fresh run would load from `folder`.
    static int OnDisk(const fs::path& folder, std::string_view key) {
        return PrefsStore(folder / PlayerPrefs::kFileName).GetInt(key, -1);
    }

    testing::TempFolder dataDir;
};

TEST_F(PlayerPrefsTest, FirstUseOpensTheDataFolderAndCloseMakesItLasting) {
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::GetInt("CashReward"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("IsFirstTime", 0), 0);
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::Store().path(), dataDir.path() / "progress.store");

    PlayerPrefs::SetInt("CashReward", 500);
    EXPECT_EQ(PlayerPrefs::GetInt("CashReward"), 500);
    EXPECT_TRUE(PlayerPrefs::HasKey("CashReward"));
    EXPECT_EQ(OnDisk(dataDir.path(), "CashReward"), -1);  // not yet flushed
    PlayerPrefs::Close();
    EXPECT_EQ(OnDisk(dataDir.path(), "CashReward"), 500);

    EXPECT_EQ(PlayerPrefs::GetInt("CashReward"), 500);  // reopened on use
    PlayerPrefs::DeleteKey("CashReward");
    EXPECT_FALSE(PlayerPrefs::HasKey("CashReward"));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::Store().size(), 0u);
    PlayerPrefs::Save();
    EXPECT_EQ(OnDisk(dataDir.path(), "a"), -1);
}

TEST_F(PlayerPrefsTest, OpenFlushesAndReplacesTheOpenStore) {
    testing::TempFolder other;
    const fs::path nested = other.path() / "save" / "dir";
    PlayerPrefs::SetInt("LevelsDone", 2);
    PlayerPrefs::Open(nested);  // created when missing
    EXPECT_EQ(OnDisk(dataDir.path(), "LevelsDone"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelsDone"), 0);
    PlayerPrefs::SetInt("LevelsDone", 7);
    PlayerPrefs::Save();
    EXPECT_EQ(OnDisk(nested, "LevelsDone"), 7);
    EXPECT_EQ(OnDisk(dataDir.path(), "LevelsDone"), 2);
}

TEST_F(PlayerPrefsTest, GoingToTheBackgroundAndQuittingFlush) {
    PlayerPrefs::SetInt("CashReward", 10);
    ASSERT_NE(engine().FindSystem<PrefsSystem>(), nullptr);

    engine().SendApplicationPause(false);  // coming back needs no write
    EXPECT_EQ(OnDisk(dataDir.path(), "CashReward"), -1);
    engine().SendApplicationPause(true);
    EXPECT_EQ(OnDisk(dataDir.path(), "CashReward"), 10);

    PlayerPrefs::SetInt("CashReward", 20);
    StepFrames(3);  // a flush was just made: plain changes wait a second for the next
    EXPECT_EQ(OnDisk(dataDir.path(), "CashReward"), 10);
    engine().SendApplicationQuit();
    EXPECT_EQ(OnDisk(dataDir.path(), "CashReward"), 20);
}

// Earned progress asks for a flush: it is lasting at the end of that frame, however recently the
// last flush ran, and any number of writes and asks in one frame cost one write.
TEST_F(PlayerPrefsTest, EarnedProgressIsLastingAtTheEndOfItsFrameInOneWrite) {
    PlayerPrefs::SetInt("LevelsDone", 1);
    PlayerPrefs::Save();
    class Burst : public Behaviour {
    public:
        void Update() override {
            if (!armed) return;
            armed = false;
            for (int i = 0; i < 50; ++i) PlayerPrefs::SetInt("k" + std::to_string(i), i + round);
            for (int i = 0; i < 3; ++i) PlayerPrefs::RequestFlush();
        }
        bool armed = false;
        int round = 0;
    };
    auto* burst = Make("burst")->AddComponent<Burst>();
    StepFrames(1);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const int before = PlayerPrefs::Store().flushCount();
        burst->round = round;
        burst->armed = true;
        StepFrames(1);
        EXPECT_EQ(PlayerPrefs::Store().flushCount(), before + 1);
        EXPECT_EQ(OnDisk(dataDir.path(), "k49"), 49 + round);
        StepFrames(2);
        EXPECT_EQ(PlayerPrefs::Store().flushCount(), before + 1) << "nothing left to write";
    }
    // With no engine running there is no frame end to wait for.
    TearDown();
    DataFolder::Override(dataDir.path());
    PlayerPrefs::SetInt("LevelsDone", 5);
    PlayerPrefs::RequestFlush();
    EXPECT_EQ(OnDisk(dataDir.path(), "LevelsDone"), 5);
    EngineFixture::SetUp();
}

// Tests and the app replace engines; a store opened under an earlier one still flushes.
TEST_F(PlayerPrefsTest, AStoreOpenedBeforeThisEngineIsStillFlushedOnPause) {
    TearDown();
    DataFolder::Override(dataDir.path());
    PlayerPrefs::SetInt("Music", 1);  // no engine running
    EngineFixture::SetUp();
    PlayerPrefs::SetInt("Sound", 1);
    engine().SendApplicationPause(true);
    EXPECT_EQ(OnDisk(dataDir.path(), "Music"), 1);
    EXPECT_EQ(OnDisk(dataDir.path(), "Sound"), 1);
}

}  // namespace
}  // namespace nh
