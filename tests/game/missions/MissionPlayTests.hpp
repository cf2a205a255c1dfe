#pragma once
// The mission loop as a player meets it, written once and run on any world that carries the
// two managers: the bare test world here, and the real open-world scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/LevelStats.hpp"
#include "game/missions/UIManager.hpp"
#include "game/missions/timer.hpp"
#include "game/player/PlayerController.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "tests/engine/prefs/TempFolder.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

namespace K = ProgressKeys;

// World: static std::vector<SceneEntry> Scenes() holding "GamePlay3";
// static std::filesystem::path DataFolder(const std::filesystem::path& testFolder), the data
// folder for caches (the progress store always opens in the test's own folder);
// static constexpr float kFrameTime (frames where every frame is looked at) and kCoarseStep
// (the longest frame used to pass time, when nothing in between is looked at).
template <class World>
class MissionPlayTest : public EngineFixture {
protected:
    void SetUp() override {
        frameTime = World::kFrameTime;
        EngineFixture::SetUp();
        DataFolder::Override(World::DataFolder(folder_.path()));
        PlayerPrefs::Open(folder_.path());
        UIManager::Settime = false;
        timer::tmer = 0;
        DrivingInput::Reset();
        SceneManager::SetBuildList(World::Scenes());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Time::timeScale = 1;
        PlayerPrefs::Close();
        DataFolder::ClearOverride();
    }

    // Loads the scene and runs its first frame.
    void Load() {
        ASSERT_TRUE(engine().sceneManager().LoadNow("GamePlay3"));
        StepFrames(1);
        firstFrame_ = Time::timeAsDouble;
        ASSERT_NE(GameManager::instance, nullptr);
        ASSERT_NE(UIManager::instance, nullptr);
    }
    GameManager& gm() { return *GameManager::instance; }
    UIManager& ui() { return *UIManager::instance; }
    double SinceFirstFrame() const { return Time::timeAsDouble - firstFrame_; }

    // Steps until `seconds` of game time have passed since the first frame.
    // `fine`: every frame at kFrameTime, for moments that follow a chain of waits.
    void AdvanceTo(double seconds, bool fine = false) {
        int guard = 0;
        // Long frames while nothing is looked at, the last one landing just past the moment asked
        // for; stops early once a result or pause has stood game time still.
        while (SinceFirstFrame() < seconds - 1e-6 && Time::timeScale > 0 && guard++ < 200000) {
            const double remaining = seconds - SinceFirstFrame();
            engine().Step(float(std::min<double>(fine ? frameTime : World::kCoarseStep, remaining + 1e-4)));
        }
    }
    void AdvanceFor(double seconds, bool fine = false) { AdvanceTo(SinceFirstFrame() + seconds, fine); }

    bool Shown(const Ref<GameObject>& go) const { return go && go->activeInHierarchy(); }
    AudioSource* Ring() { return ui().mobilePhoneBtn->template GetComponent<AudioSource>(); }
    bool Ringing() { return Shown(ui().mobilePhoneBtn) && Ring() && Ring()->enabled(); }
    void Click(GameObject* button) {
        ASSERT_TRUE(button && button->activeInHierarchy());
        engine().System<UISystem>().ClickAt(UISystem::CentreOf(button));
        StepFrames(2);
    }
    // The player taps the landing panel's button, which brings up the HUD.
    void DismissLanding() {
        ASSERT_TRUE(Shown(ui().landingInstructionPanel));
        Button* ok = ui().landingInstructionPanel->template GetComponentInChildren<Button>();
        ASSERT_NE(ok, nullptr);
        Click(ok->gameObject());
        ASSERT_FALSE(Shown(ui().landingInstructionPanel));
        ASSERT_TRUE(HudShown());
    }
    GameObject* Player() { return gm().mainPlayers->GetChild(0)->gameObject(); }
    GameObject* Mission(int n) { return gm().mainLevels->GetChild(n)->gameObject(); }
    bool HudShown() { return gm().mainCanvas && gm().mainCanvas->isActiveAndEnabled(); }

    // Switches mission n on as the end of its call does.
    void RunMission(int n) {
        gm().SetLevelData(n);
        gm().StartLevel();
        ASSERT_TRUE(gm().missionRunning());
    }
    void Kills(int k) {
        for (int i = 0; i < k; ++i) gm().killingGangstarCount();
    }
    void PoliceCars(int p) {
        for (int i = 0; i < p; ++i) gm().DestoryPoliceCarCount();
    }
    bool ResultShown() {
        return Time::timeScale == 0 &&
               (Shown(ui().gameWinScreen) || Shown(ui().resetGameDataDialog) || Shown(ui().gameLoseScreen));
    }

    TempFolder folder_;
    double firstFrame_ = 0;
};

TYPED_TEST_SUITE_P(MissionPlayTest);

// The phone rings 40 s after the first frame and every 40 s while no mission is prepared or
// running, stops after 8 s unanswered, and an answered call plays each line with its subtitle
// for the clip's length before it switches the mission on with both counters at 0.
TYPED_TEST_P(MissionPlayTest, CallsRingEveryFortySecondsAndAnAnsweredCallStartsTheMission) {
    PlayerPrefs::SetInt(K::CurrentLevel, 3);
    this->Load();
    auto& gm = this->gm();
    auto& ui = this->ui();
    this->AdvanceTo(0.3);
    ASSERT_EQ(gm.activePlayer.get(), this->Player());
    EXPECT_FALSE(this->HudShown()) << "the HUD waits for the landing panel";
    this->DismissLanding();
    EXPECT_TRUE(this->Shown(ui.GamePlay_Bg));

    this->AdvanceTo(39.9);
    EXPECT_FALSE(this->Ringing());
    this->AdvanceTo(40.05);
    EXPECT_TRUE(this->Ringing());
    this->AdvanceTo(47.9);
    EXPECT_TRUE(this->Ringing());
    this->AdvanceTo(48.1);
    EXPECT_FALSE(this->Ringing()) << "an unanswered call stops after 8 s";
    this->AdvanceTo(79.9);
    EXPECT_FALSE(this->Ringing());
    this->AdvanceTo(80.05);
    ASSERT_TRUE(this->Ringing());

    gm.enemyCount = 4;
    gm.policeCarCount = 2;
    LevelStats* stats = this->Mission(3)->template GetComponent<LevelStats>();
    ASSERT_NE(stats, nullptr);
    ASSERT_GE(stats->voiceOver.size(), 2u);
    ASSERT_GE(stats->subtitles.size(), stats->voiceOver.size());
    auto* pc = this->Player()->template GetComponent<PlayerController>();
    ASSERT_NE(pc, nullptr);
    Animator* anim = pc->anim ? pc->anim.get() : this->Player()->template GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);

    this->Click(ui.mobilePhoneBtn.get());
    const double answered = this->SinceFirstFrame();
    EXPECT_TRUE(ui.callInProgress);
    EXPECT_FALSE(this->Shown(ui.mobilePhoneBtn));
    EXPECT_FALSE(this->Shown(ui.GamePlay_Bg)) << "the music makes way for the call";
    EXPECT_TRUE(this->Shown(pc->mobilePhone));
    EXPECT_TRUE(anim->GetBool("AttendCall"));
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(3), 1);
    EXPECT_EQ(gm.levelNum, 3);
    EXPECT_EQ(gm.activeLevel.get(), this->Mission(3));
    EXPECT_FALSE(this->Mission(3)->activeSelf()) << "prepared, not yet switched on";

    // Sample the call frame by frame: when each subtitle is up, and what the HUD does.
    struct Span {
        double from = -1, to = -1;
    };
    std::vector<Span> spans(stats->voiceOver.size());
    bool hudDuringLines = false, speechSilent = false;
    double subtitleFrom = -1;
    Text* line = ui.SubtitleText();
    ASSERT_NE(line, nullptr);
    while (!this->Mission(3)->activeSelf() && this->SinceFirstFrame() < answered + 60) {
        this->StepFrames(1);
        const double t = this->SinceFirstFrame() - answered;
        if (!this->Shown(ui.subtitle)) continue;
        if (subtitleFrom < 0) subtitleFrom = t;
        hudDuringLines |= this->HudShown();
        for (size_t i = 0; i < spans.size(); ++i)
            if (line->text == stats->subtitles[i]) {
                if (spans[i].from < 0) spans[i].from = t;
                spans[i].to = t;
                if (spans[i].from == t) speechSilent |= !ui.myAudio->isPlaying();
            }
    }
    ASSERT_TRUE(this->Mission(3)->activeSelf()) << "the mission starts after the last line";
    const double frame = this->frameTime;
    EXPECT_NEAR(subtitleFrom, 2.0, 1.5 * frame) << "the lines begin 2 s after answering";
    EXPECT_FALSE(hudDuringLines) << "the HUD is hidden while the lines play";
    EXPECT_FALSE(speechSilent) << "each subtitle is up while its line sounds";
    for (size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        ASSERT_GE(spans[i].from, 0) << "subtitle never shown";
        EXPECT_NEAR(spans[i].to - spans[i].from + frame, stats->voiceOver[i].length(), 1.5 * frame);
        if (i > 0) {
            EXPECT_NEAR(spans[i].from, spans[i - 1].to + frame, 0.5 * frame);
        }
    }
    EXPECT_FALSE(this->Shown(ui.subtitle));
    EXPECT_TRUE(this->HudShown());
    EXPECT_EQ(gm.enemyCount, 0);
    EXPECT_EQ(gm.policeCarCount, 0);
    EXPECT_FALSE(ui.callInProgress);
    EXPECT_FALSE(this->Shown(pc->mobilePhone));
    EXPECT_FALSE(anim->GetBool("AttendCall"));
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(3), 0);
    EXPECT_TRUE(this->Shown(ui.GamePlay_Bg));
    EXPECT_FLOAT_EQ(ui.GamePlay_Bg->template GetComponent<AudioSource>()->volume, 1.0f) << "back at full volume";

    // Never a call while the mission runs.
    for (double check : {120.05, 160.05}) {
        this->AdvanceTo(check);
        EXPECT_FALSE(this->Ringing()) << "at " << check << " s";
    }
}

// One table: for each mission, what counts toward its win and what does not. The missions are
// played in turn in one scene load, each win followed by "continue", as a player would.
TYPED_TEST_P(MissionPlayTest, EachMissionIsWonByItsOwnRuleAndPaysAndUnlocks) {
    PlayerPrefs::SetInt(K::CashReward, 1000);
    this->Load();
    auto& gm = this->gm();
    auto& ui = this->ui();
    this->AdvanceTo(0.5);

    // Civilian kills pay the running total: 50, then 100, then 150.
    for (int paid : {50, 100, 150}) {
        const int before = PlayerPrefs::GetInt(K::CashReward);
        ui.AddCivilianKillCash(50);
        EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward) - before, paid);
    }
    EXPECT_EQ(ui.cashTextBox->text, "$ 1300");

    enum class Win { Kills, PoliceCars, Briefcase, DropOff, Never };
    struct Row {
        int mission;
        Win by;
        int threshold;   // kills or police cars that win; kills that show the briefcase
        int otherKills;  // counted events that must not win on their own
        int otherCars;
    };
    const Row table[] = {
        {0, Win::Kills, 3, 0, 8},      {1, Win::Briefcase, 3, 9, 8}, {2, Win::PoliceCars, 3, 20, 0},
        {3, Win::Kills, 6, 0, 8},      {4, Win::DropOff, 6, 20, 8},  {5, Win::Kills, 7, 0, 8},
        {6, Win::Briefcase, 6, 9, 8},  {7, Win::PoliceCars, 6, 20, 0}, {8, Win::Kills, 7, 0, 8},
        {9, Win::Never, 0, 30, 12},
    };
    for (const Row& row : table) {
        SCOPED_TRACE("mission " + std::to_string(row.mission));
        const int n = row.mission;
        if (n == 8) PlayerPrefs::SetInt(K::LevelsDone, 10);  // the cap: a win at 10 unlocks nothing
        const int cashBefore = PlayerPrefs::GetInt(K::CashReward);
        const int doneBefore = PlayerPrefs::GetInt(K::LevelsDone);
        const int currentBefore = PlayerPrefs::GetInt(K::CurrentLevel);
        this->RunMission(n);

        this->PoliceCars(row.otherCars);
        switch (row.by) {
            case Win::Kills:
                this->Kills(row.threshold - 1);
                break;
            case Win::PoliceCars:
                this->Kills(row.otherKills);
                this->PoliceCars(row.threshold - 1);
                break;
            case Win::Briefcase:
                this->Kills(row.threshold - 1);
                ASSERT_NE(gm.Objective(Objectives::Briefcase), nullptr);
                EXPECT_FALSE(this->Shown(gm.Objective(Objectives::Briefcase))) << "briefcase before its kill";
                this->Kills(1);
                EXPECT_TRUE(this->Shown(gm.Objective(Objectives::Briefcase))) << "briefcase after kill " << row.threshold;
                this->Kills(row.otherKills - row.threshold);
                break;
            case Win::DropOff:
                ASSERT_NE(gm.Objective(Objectives::DropOff), nullptr);
                EXPECT_TRUE(this->Shown(gm.Objective(Objectives::Van)));
                this->Kills(row.threshold - 1);
                EXPECT_FALSE(this->Shown(gm.Objective(Objectives::DropOff)));
                this->Kills(1);
                EXPECT_TRUE(this->Shown(gm.Objective(Objectives::DropOff))) << "the 6th kill shows the way on";
                this->Kills(row.otherKills - row.threshold);
                break;
            case Win::Never:
                this->Kills(row.otherKills);
                break;
        }
        this->AdvanceFor(n == 2 || n == 4 ? 5.5 : 3.5);  // past every result delay and opening view
        ASSERT_FALSE(gm.gameOver) << "won before its rule was met";
        ASSERT_TRUE(gm.missionRunning());
        if (n == 0) {
            EXPECT_TRUE(this->Shown(gm.Objective(Objectives::Rescue))) << "the rescue shows its civilian";
        }
        if (n == 2 || n == 4) {
            EXPECT_TRUE(this->Shown(gm.CamersScript)) << "the opening view hands back";
        }

        float delay = 2;
        switch (row.by) {
            case Win::Kills:
            case Win::Briefcase:
                if (row.by == Win::Kills)
                    this->Kills(1);
                else
                    gm.PickBarefcase();
                delay = row.by == Win::Kills ? 2.0f : 3.0f;
                break;
            case Win::PoliceCars:
                this->PoliceCars(1);
                break;
            case Win::DropOff:
                gm.Level5Complete();
                delay = 2.0f;
                break;
            case Win::Never:
                this->PoliceCars(row.otherCars);
                this->AdvanceFor(6);
                EXPECT_FALSE(gm.gameOver);
                EXPECT_TRUE(gm.missionRunning());
                continue;
        }
        this->AdvanceFor(delay - 0.1, true);
        ASSERT_FALSE(this->ResultShown()) << "the result waits its delay";
        this->AdvanceFor(0.2, true);
        ASSERT_TRUE(this->ResultShown());

        const int reward = gm.levelStatsRef->cashReward;
        EXPECT_GT(reward, 0);
        EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), cashBefore + ui.inGameCashCount + reward);
// GCC 12 sees an impossible length in the inlined string concatenation (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        EXPECT_EQ(ui.cashRewardTxt->text, "$" + std::to_string(reward));
        EXPECT_EQ(ui.cashRewardTxt1->text, "$" + std::to_string(reward));
#pragma GCC diagnostic pop
        EXPECT_EQ(ui.cashTextBox->text, "$ " + std::to_string(PlayerPrefs::GetInt(K::CashReward)));
        EXPECT_FALSE(this->Mission(n)->activeSelf());
        EXPECT_EQ(gm.activeLevel.get(), nullptr);
        if (n == 8) {
            EXPECT_EQ(PlayerPrefs::GetInt(K::GameCompleted), 1);
            EXPECT_TRUE(this->Shown(ui.resetGameDataDialog));
            EXPECT_FALSE(this->Shown(ui.gameWinScreen));
            EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 10);
            EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), currentBefore);
            ui.AfterGameDecision(false);
            EXPECT_FALSE(this->Shown(ui.resetGameDataDialog));
        } else {
            EXPECT_EQ(PlayerPrefs::GetInt(K::GameCompleted), 0);
            EXPECT_TRUE(this->Shown(ui.gameWinScreen));
            EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), doneBefore + 1);
            EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), currentBefore + 1);
            ui.OnResume();
        }
        // Back to roaming: the world runs and the next call may come.
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(gm.gameOver);
        EXPECT_FALSE(this->Shown(ui.gameWinScreen));
        // Counted events between missions belong to none.
        this->Kills(10);
        this->PoliceCars(10);
        this->AdvanceFor(1);
        EXPECT_FALSE(gm.gameOver);
    }
}

// Health 30 and a hit of 30 kill the player with the hit flash and the death animation; water
// kills without either and the loss shows sooner. Either way the mission ends as lost.
TYPED_TEST_P(MissionPlayTest, ThePlayerLosesByHealthAndByWater) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "water" : "health");
        this->Load();
        auto& gm = this->gm();
        auto& ui = this->ui();
        this->AdvanceTo(0.5);
        this->RunMission(5);
        auto* pc = this->Player()->template GetComponent<PlayerController>();
        Animator* anim = pc->anim.get();
        ASSERT_NE(anim, nullptr);

        gm.ReducePlayerHealth(70, false);
        EXPECT_FLOAT_EQ(gm.playerHealth, 30);
        EXPECT_FLOAT_EQ(gm.healthSlider->value(), 30);
        EXPECT_TRUE(this->Shown(ui.damageSprite));
        this->AdvanceFor(0.25);
        EXPECT_FALSE(this->Shown(ui.damageSprite)) << "the flash lasts 0.2 s";

        if (water)
            gm.ReducePlayerHealthForWater(200, false);
        else
            gm.ReducePlayerHealth(30, false);
        EXPECT_TRUE(gm.dead);
        EXPECT_TRUE(gm.gameOver);
        EXPECT_FLOAT_EQ(gm.playerHealth, 0);
        EXPECT_FLOAT_EQ(gm.healthSlider->value(), 0);
        EXPECT_EQ(this->Shown(ui.damageSprite), !water);
        EXPECT_EQ(pc->enabled(), water) << "death by a hit stops the player's controls";
        gm.ReducePlayerHealth(10, false);
        EXPECT_FLOAT_EQ(gm.playerHealth, 0) << "damage after death is ignored";

        const double delay = water ? 0.2 : 1.0;
        this->AdvanceFor(delay - 0.05, true);
        EXPECT_FALSE(this->ResultShown());
        if (!water) {
            EXPECT_EQ(anim->GetCurrentStateName(0) == "Death" || anim->GetNextAnimatorStateInfo(0).name == "Death", true);
        }
        if (water) {
            EXPECT_NE(anim->GetCurrentStateName(0), "Death");
        }
        this->AdvanceFor(0.1, true);
        ASSERT_TRUE(this->ResultShown());
        EXPECT_TRUE(this->Shown(ui.gameLoseScreen));
        EXPECT_FALSE(this->Player()->activeSelf());
        EXPECT_EQ(gm.activeLevel.get(), nullptr);
        EXPECT_TRUE(this->Mission(5)->activeSelf()) << "a lost mission's objects stay";
        EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 0);
        this->StepFrames(2);
        EXPECT_FALSE(UIManager::Settime) << "the play timer took the result";
        Time::timeScale = 1;
    }
}

// Pausing stands every wait still (the ringing call keeps ringing however long the pause) and
// mutes every sound but the music; continuing gives it all back.
TYPED_TEST_P(MissionPlayTest, PauseStandsWaitsStillAndMutesAllButTheMusic) {
    this->Load();
    auto& gm = this->gm();
    auto& ui = this->ui();
    this->AdvanceTo(0.5);
    this->DismissLanding();
    this->AdvanceTo(40.05);  // the ring starts on time, so its timeout is due at 48
    this->AdvanceTo(42);
    ASSERT_TRUE(this->Ringing());
    timer* clock = FindObjectOfType<timer>();
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(clock->time);
    const std::string shownTime = clock->time->text;
    EXPECT_NEAR(timer::tmer, this->SinceFirstFrame(), 2 * this->frameTime) << "the play timer counts game time";

    ui.OnPause();
    EXPECT_TRUE(gm.gamePaused);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(this->Shown(ui.pauseScreen));
    auto* music = ui.GamePlay_Bg->template GetComponent<AudioSource>();
    int others = 0;
    for (AudioSource* s : FindObjectsOfType<AudioSource>()) {
        if (!s->isActiveAndEnabled()) continue;
        if (s == music)
            EXPECT_FALSE(s->mute) << "the music keeps playing";
        else
            EXPECT_TRUE(s->mute) << s->gameObject()->name << " still sounds";
        others += s != music;
    }
    EXPECT_GE(others, 2) << "the ring tone and the speech source at least";
    const double before = Time::timeAsDouble;
    for (int i = 0; i < 80; ++i) this->engine().Step(0.25f);  // 20 real seconds
    EXPECT_EQ(Time::timeAsDouble, before);
    EXPECT_TRUE(this->Ringing()) << "the 8-second timeout stands still";
    EXPECT_EQ(clock->time->text, shownTime) << "the play timer stands still";

    ui.OnResume();
    EXPECT_FALSE(gm.gamePaused);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(this->Shown(ui.pauseScreen));
    for (AudioSource* s : FindObjectsOfType<AudioSource>())
        if (s->isActiveAndEnabled()) {
            EXPECT_FALSE(s->mute) << s->gameObject()->name;
        }
    this->AdvanceTo(47.9);
    EXPECT_TRUE(this->Ringing());
    this->AdvanceTo(48.1);
    EXPECT_FALSE(this->Ringing());
}

// After the last mission the question whether to start again shows at every load and no call
// ever comes; answering yes resets only the three mission keys, makes it lasting at once, and
// reloads the scene behind the loading screen.
TYPED_TEST_P(MissionPlayTest, CompletedGameAsksToStartAgainAndTheAnswerResetsOnlyMissionKeys) {
    PlayerPrefs::SetInt(K::GameCompleted, 1);
    PlayerPrefs::SetInt(K::LevelsDone, 10);
    PlayerPrefs::SetInt(K::CurrentLevel, 9);
    PlayerPrefs::SetInt(K::CashReward, 777);
    PlayerPrefs::SetInt(K::Shirts[2], 1);
    PlayerPrefs::SetInt(K::Gun3, 1);
    PlayerPrefs::Save();
    this->Load();
    EXPECT_TRUE(this->Shown(this->ui().resetGameDataDialog));
    for (double t = 10; t <= 90; t += 10) {
        this->AdvanceTo(t);
        ASSERT_FALSE(this->Ringing()) << "at " << t << " s";
    }

    // By id: the new manager may well be allocated where the old one was.
    const uint64_t first = GameManager::instance->GetInstanceID();
    GameObject* yes = nullptr;
    for (Button* b : this->ui().resetGameDataDialog->template GetComponentsInChildren<Button>())
        if (b->gameObject()->name == "Yes") yes = b->gameObject();
    ASSERT_NE(yes, nullptr);
    Ref<GameObject> loading = this->ui().loadingScreen;
    this->engine().template System<UISystem>().ClickAt(UISystem::CentreOf(yes));
    this->StepFrames(2);
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->activeInHierarchy()) << "the reload runs behind the loading screen";
    EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(K::GameCompleted), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 777);
    EXPECT_EQ(PlayerPrefs::GetInt(K::Shirts[2]), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(K::Gun3), 1);
    {
        PrefsStore onDisk(PlayerPrefs::Store().path());
        EXPECT_EQ(onDisk.GetInt(K::LevelsDone, -1), 0) << "the reset is flushed at once";
        EXPECT_EQ(onDisk.GetInt(K::GameCompleted, -1), 0);
        EXPECT_EQ(onDisk.GetInt(K::CashReward), 777);
    }
    ASSERT_TRUE(this->StepUntil([&] { return GameManager::instance && GameManager::instance->GetInstanceID() != first; }, 20));
    this->StepFrames(1);
    this->firstFrame_ = Time::timeAsDouble;
    EXPECT_FALSE(this->Shown(this->ui().resetGameDataDialog));
    this->AdvanceTo(40.1);
    EXPECT_TRUE(this->Ringing()) << "the missions start again";
}

REGISTER_TYPED_TEST_SUITE_P(MissionPlayTest, CallsRingEveryFortySecondsAndAnAnsweredCallStartsTheMission,
                            EachMissionIsWonByItsOwnRuleAndPaysAndUnlocks, ThePlayerLosesByHealthAndByWater,
                            PauseStandsWaitsStillAndMutesAllButTheMusic,
                            CompletedGameAsksToStartAgainAndTheAnswerResetsOnlyMissionKeys);

}  // namespace nh::testing
