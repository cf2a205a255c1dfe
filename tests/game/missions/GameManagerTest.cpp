#include "game/menus/ClotheStore.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"
#include "tests/game/missions/MissionWorld.hpp"

namespace nh::testing {

namespace {

struct WorldWithMenus {
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kCoarseStep = 0.25f;
    static std::filesystem::path DataFolder(const std::filesystem::path& testFolder) { return testFolder; }
    static std::vector<SceneEntry> Scenes() {
        return {{"GamePlay3", &MissionWorld::Build},
                {"Store", [](Scene&) { GameObject::Create("Wardrobe")->AddComponent<ClotheStore>(); }},
                {"GunSelection", [](Scene&) { GameObject::Create("Holder")->AddComponent<DataHolderScript>(); }}};
    }
};

class GameManagerTest : public MissionPlayTest<WorldWithMenus> {
protected:
    std::vector<int> ShownPieces(const std::vector<Ref<GameObject>>& pieces) {
        std::vector<int> out;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i]->activeSelf()) out.push_back(int(i));
        return out;
    }
};

}  // namespace

// The outfit tried on last in the wardrobe dresses the player, even though the wardrobe's
// scene closed two scenes ago; pieces outside the accepted numbers leave the scene's look.
TEST_F(GameManagerTest, ThePlayerWearsTheWardrobeChoiceAndOddChoicesLeaveTheSceneLook) {
    struct Case {
        const char* what;
        ClotheStore::Record choice;
        bool viaWardrobe;
        std::vector<int> shirts, pents, faces, masks, hats, glasses;
    };
    const Case cases[] = {
        {"no wardrobe in this run", {}, false, {0}, {0}, {0}, {}, {}, {}},
        {"every piece chosen", {2, 4, 1, 5, 0, 2}, true, {2}, {4}, {1}, {5}, {0}, {2}},
        {"nothing beyond the free pieces", {0, 0, 0, -1, -1, -1}, true, {0}, {0}, {0}, {}, {}, {}},
        {"out of range", {9, -3, 7, 6, 3, 99}, true, {0}, {0}, {0}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.viaWardrobe) {
            ASSERT_TRUE(engine().sceneManager().LoadNow("Store"));
            StepFrames(1);
            ASSERT_NE(ClotheStore::instacne, nullptr);
            ClotheStore* w = ClotheStore::instacne;
            w->isShirtTemp = c.choice.isShirtTemp;
            w->isPentTemp = c.choice.isPentTemp;
            w->isFaceTemp = c.choice.isFaceTemp;
            w->isMaskTemp = c.choice.isMaskTemp;
            w->isHatTemp = c.choice.isHatTemp;
            w->isGlassesTemp = c.choice.isGlassesTemp;
            ASSERT_TRUE(engine().sceneManager().LoadNow("GunSelection"));
            StepFrames(1);
            EXPECT_EQ(ClotheStore::instacne, nullptr);
        }
        Load();
        EXPECT_EQ(ShownPieces(gm()._PlayerShirts), c.shirts);
        EXPECT_EQ(ShownPieces(gm()._PlayerPent), c.pents);
        EXPECT_EQ(ShownPieces(gm()._PlayerFace), c.faces);
        EXPECT_EQ(ShownPieces(gm()._PlayerMask), c.masks);
        EXPECT_EQ(ShownPieces(gm()._PlayerHat), c.hats);
        EXPECT_EQ(ShownPieces(gm()._PlayerGlasses), c.glasses);
    }
}

TEST_F(GameManagerTest, ShirtZeroIsPutOnWithoutTakingOffWhatTheSceneShows) {
    Load();
    gm()._PlayerShirts[3]->SetActive(true);
    gm().SelectPlayerShirt(0);
    EXPECT_EQ(ShownPieces(gm()._PlayerShirts), (std::vector<int>{0, 3}));
    gm().SelectPlayerShirt(1);
    EXPECT_EQ(ShownPieces(gm()._PlayerShirts), (std::vector<int>{1}));
}

// The owned-weapons list outlives scene changes; a holder placed again in a reloaded scene
// removes itself and leaves the first list alone.
TEST_F(GameManagerTest, OnlyTheFirstWeaponsHolderLivesAndKeepsItsList) {
    ASSERT_TRUE(engine().sceneManager().LoadNow("GunSelection"));
    StepFrames(1);
    DataHolderScript* first = DataHolderScript::Instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->weaonHolder.empty());
    first->weaonHolder = {2, 4};
    Load();
    ASSERT_TRUE(engine().sceneManager().LoadNow("GunSelection"));
    StepFrames(2);
    EXPECT_EQ(DataHolderScript::Instance, first);
    EXPECT_EQ(first->weaonHolder, (std::vector<int>{2, 4}));
    EXPECT_EQ(FindObjectsOfType<DataHolderScript>().size(), 1u);
}

// The play clock runs on across a reload and freezes on the result screens.
TEST_F(GameManagerTest, PlayTimerCarriesOnAcrossReloadsAndStopsAtAResult) {
    Load();
    AdvanceTo(10);
    const float reached = timer::tmer;
    EXPECT_NEAR(reached, 10, 0.1);
    ui().OnRestart();
    EXPECT_TRUE(Shown(ui().loadingScreen));
    // By id: the new manager may well be allocated where the old one was.
    const uint64_t old = GameManager::instance->GetInstanceID();
    ASSERT_TRUE(StepUntil([&] { return GameManager::instance && GameManager::instance->GetInstanceID() != old; }, 10));
    StepFrames(1);
    firstFrame_ = Time::timeAsDouble;
    AdvanceTo(5);
    EXPECT_NEAR(timer::tmer, reached + 5, 0.2);

    RunMission(0);
    Kills(3);
    AdvanceFor(2.1);
    ASSERT_TRUE(ResultShown());
    StepFrames(1);
    timer* clock = FindObjectOfType<timer>();
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->enabled());
    EXPECT_EQ(clock->CTime->text, clock->time->text);
    ui().OnResume();
    const float frozen = timer::tmer;
    AdvanceFor(3);
    EXPECT_EQ(timer::tmer, frozen) << "stopped for good in this scene";
}

// Leaving for a scene this build does not carry keeps the player where they were, not
// stranded behind a loading screen.
TEST_F(GameManagerTest, LeavingForAMissingSceneStaysInPlay) {
    Load();
    AdvanceTo(1);
    ui().OnPause();
    ui().GoToMainMenu();
    StepFrames(3);
    EXPECT_EQ(GameManager::instance, &gm());
    EXPECT_FALSE(Shown(ui().loadingScreen));
    EXPECT_TRUE(Shown(ui().pauseScreen));
    EXPECT_EQ(Time::timeScale, 0);
}

// While the player drives, the call skips the character and the mission still starts; death
// at the wheel still loses the mission and the character in the car dies.
TEST_F(GameManagerTest, CallsAndDeathWhileDriving) {
    PlayerPrefs::SetInt(K::CurrentLevel, 1);
    Load();
    AdvanceTo(1);
    DismissLanding();
    GameObject* car = Make("Car");
    gm().activePlayer = car;
    ui().RequestForCall();
    Click(ui().mobilePhoneBtn.get());
    AdvanceFor(20);
    EXPECT_TRUE(gm().missionRunning());
    EXPECT_TRUE(ui().callInProgress) << "the call is never hung up from the car";

    gm().ReducePlayerHealth(150, false);
    auto* pc = Player()->GetComponent<PlayerController>();
    EXPECT_FALSE(pc->enabled());
    AdvanceFor(1.1);
    EXPECT_TRUE(Shown(ui().gameLoseScreen));
    EXPECT_FALSE(car->activeSelf());
}

// Counted events only belong to a mission that is switched on and not yet decided: not to free
// roaming, not to a call still playing, and not to a mission whose result is under way.
TEST_F(GameManagerTest, CountsAndCompletionsOutsideARunningMissionDoNothing) {
    Load();
    AdvanceTo(1);
    Kills(10);
    PoliceCars(6);
    gm().PickBarefcase();
    gm().Level5Complete();
    gm().Level0GangFightCall();
    AdvanceFor(4);
    EXPECT_FALSE(gm().gameOver);
    EXPECT_EQ(gm().enemyCount, 0);

    gm().SetLevelData(0);  // the call is playing
    Kills(5);
    AdvanceFor(3);
    EXPECT_FALSE(gm().gameOver);
    gm().StartLevel();

    // The briefcase is picked up, then the player drowns before the win is given.
    gm().PickBarefcase();
    AdvanceFor(0.5);
    gm().ReducePlayerHealthForWater(200, false);
    AdvanceFor(3);
    EXPECT_TRUE(Shown(ui().gameLoseScreen));
    EXPECT_FALSE(Shown(ui().gameWinScreen));
    EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 0);
}

// The rescue's drop-off starts the gang fight once: the gang shows, the sequence's view takes
// over for 3 s, then the player's camera and HUD come back.
TEST_F(GameManagerTest, GangFightSequencePlaysOnceAndHandsBackTheCamera) {
    Load();
    AdvanceTo(1);
    gm().FirstInstuctionPanelOff();
    RunMission(0);
    gm().Level0GangFightCall();
    AdvanceFor(0.95);
    EXPECT_FALSE(Shown(gm().Objective(Objectives::Gang)));
    AdvanceFor(0.1);
    EXPECT_TRUE(Shown(gm().Objective(Objectives::Gang)));
    EXPECT_TRUE(Shown(gm().Objective(Objectives::GangView)));
    EXPECT_FALSE(Shown(gm().CamersScript));
    EXPECT_FALSE(HudShown());
    gm().Level0GangFightCall();
    AdvanceFor(3);
    EXPECT_FALSE(Shown(gm().Objective(Objectives::GangView)));
    EXPECT_TRUE(Shown(gm().CamersScript));
    EXPECT_TRUE(HudShown());
    AdvanceFor(2);
    EXPECT_TRUE(Shown(gm().CamersScript)) << "a second arrival does not replay it";
}

// A stored mission number beyond this scene's missions rings no call that leads nowhere.
TEST_F(GameManagerTest, NoCallRingsForAMissionTheSceneDoesNotHave) {
    PlayerPrefs::SetInt(K::CurrentLevel, 10);
    Load();
    AdvanceTo(40.1);
    EXPECT_FALSE(Ringing());
    EXPECT_EQ(gm().activeLevel.get(), nullptr);
}

}  // namespace nh::testing

namespace nh::testing {

// The ninth win is the last that unlocks; "next job" then moves the call on once more and
// reloads behind the loading screen.
TEST_F(GameManagerTest, NextJobMovesTheCallOnAndReloads) {
    PlayerPrefs::SetInt(K::LevelsDone, 9);
    PlayerPrefs::SetInt(K::CurrentLevel, 3);
    Load();
    AdvanceTo(1);
    RunMission(3);
    Kills(6);
    AdvanceFor(2.1, true);
    ASSERT_TRUE(Shown(ui().gameWinScreen));
    EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 10);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), 4);
    const uint64_t old = GameManager::instance->GetInstanceID();
    ui().NextLevel();
    EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), 5);
    EXPECT_TRUE(Shown(ui().loadingScreen));
    EXPECT_EQ(Time::timeScale, 1) << "the load runs on game time again";
    ASSERT_TRUE(StepUntil([&] { return GameManager::instance && GameManager::instance->GetInstanceID() != old; }, 10));
    StepFrames(1);
    EXPECT_FALSE(gm().gameOver);
    EXPECT_EQ(gm().playerHealth, 100);
    EXPECT_EQ(ui().inGameCashCount, 0);
}

}  // namespace nh::testing
