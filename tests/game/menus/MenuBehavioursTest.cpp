/*
 * Menu and mission behaviours are tested here across scene loads: a timed hop, a consent screen
 * that can be skipped, a play clock, and music and sound switches. UseScenes takes a list of
 * scenes with functions that fill them, and the builders leave pointers in statics which a later
 * load of the same scene replaces. What the tests really probe is state that outlives a scene,
 * namely timer::tmer, UIManager::Settime and PlayerPrefs, so each sets what it depends on before
 * loading.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/ConsentScript.hpp"
#include "game/menus/Settings.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/missions/StartNextScene.hpp"
#include "game/missions/UIManager.hpp"
#include "game/missions/timer.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh {
namespace {

using testing::UiFixture;

class SceneChain : public UiFixture {
protected:
    // The clock test pauses game time, and the scale is global. Putting it back here keeps later
    // tests running even if that one ends early.
    void TearDown() override {
        Time::timeScale = 1;
        UiFixture::TearDown();
    }
    std::string Active() { return SceneManager::GetActiveScene().name(); }
};

TEST_F(SceneChain, TheHopWaitsSixSecondsThenLoadsBuildIndexOne) {
    // A scene's place in the list is its build index, so Menu is 1. The third scene shows that the
    // hop goes to index one and not simply to the last.
    UseScenes({{"Launch", [](Scene&) { GameObject::Create("Hop")->AddComponent<StartNextScene>(); }},
               {"Menu", nullptr},
               {"Other", nullptr}});
    // The two advances, 5.9 s and then 0.2 s more, bracket the six second wait from both sides.
    AdvanceSeconds(5.9f);
    EXPECT_EQ(Active(), "Launch");
    AdvanceSeconds(0.2f);
    EXPECT_EQ(Active(), "Menu");
}

// Wherever the consent screen is placed, an accepted consent skips it on its first frame.
TEST_F(SceneChain, AnAcceptedConsentSkipsTheScreenAtOnce) {
    // Being static, the pointer can be set by the builder without a capture, and each load of
    // Launch points it at the new dialog.
    static GameObject* dialog = nullptr;
    auto build = [](Scene&) {
        GameObject* go = GameObject::Create("Consent");
        dialog = GameObject::Create("Dialog", go->transform());
        // It starts hidden and is not handed to the script, so finding it shown and assigned later
        // is the script's own doing.
        dialog->SetActive(false);
        go->AddComponent<ConsentScript>();
    };
    for (int accepted : {0, 1}) {
        SCOPED_TRACE(accepted);
        // The answer is stored before the scene is loaded, since the script acts on it in its
        // first frames.
        PlayerPrefs::SetInt(ProgressKeys::IsFirstTime, accepted);
        UseScenes({{"Launch", build}, {"Menu", nullptr}});
        StepFrames(2);
        EXPECT_EQ(Active(), accepted ? "Menu" : "Launch");
        // The dialog is looked at only while Launch is still active; after the skip its scene has
        // been left and the pointer may be stale.
        if (!accepted) {
            EXPECT_TRUE(dialog->activeSelf());
            EXPECT_EQ(FindObjectOfType<ConsentScript>()->dialog.get(), dialog);
        }
    }
}

// A scene with the play clock and its two result displays.
struct ClockScene {
    static inline timer* clock = nullptr;
    static void Build(Scene&) {
        GameObject* go = GameObject::Create("HUD");
        clock = go->AddComponent<timer>();
        clock->time = go->AddComponent<Text>();
        clock->CTime = GameObject::Create("Won")->AddComponent<Text>();
    }
};

TEST_F(SceneChain, ThePlayClockCountsAcrossRestartsStandsStillPausedAndStopsAtAResult) {
    // The count is static and outlives scenes and tests, so it is zeroed before the first load.
    timer::tmer = 0;
    UseScenes({{"GamePlay3", &ClockScene::Build}});
    AdvanceSeconds(2);
    EXPECT_NEAR(timer::tmer, 2, 0.05f);
    EXPECT_EQ(ClockScene::clock->time->text, "2.0");
    // A restart carries on from where the clock was.
    engine().sceneManager().LoadNow("GamePlay3");
    AdvanceSeconds(1);
    EXPECT_NEAR(timer::tmer, 3, 0.05f);
    // Paused: no game time passes.
    Time::timeScale = 0;
    // Frames are stepped here instead of seconds, since game time stands still at scale 0.
    StepFrames(60);
    EXPECT_NEAR(timer::tmer, 3, 0.05f);
    Time::timeScale = 1;
    // A result freezes the display and copies it to the result screen.
    UIManager::Settime = true;
    StepFrames(1);
    const std::string frozen = ClockScene::clock->time->text;
    EXPECT_EQ(ClockScene::clock->CTime->text, frozen);
    // The clock clears the flag as it takes the result, so the same result is not handled again.
    EXPECT_FALSE(UIManager::Settime);
    AdvanceSeconds(1);
    EXPECT_EQ(ClockScene::clock->time->text, frozen);
}

// Two results in one scene load (a win, then a loss while roaming): the second flag finds no
// running clock. The next scene's clock must still run, not stop on its first frame.
TEST_F(SceneChain, ASecondResultInOneLoadDoesNotStopTheNextScenesClock) {
    timer::tmer = 0;
    UseScenes({{"GamePlay3", &ClockScene::Build}});
    AdvanceSeconds(1);
    UIManager::Settime = true;
    StepFrames(1);
    // The first result has already stopped this clock, so nothing here takes the flag and it is
    // still set as the next scene loads.
    UIManager::Settime = true;
    StepFrames(1);
    engine().sceneManager().LoadNow("GamePlay3");
    // Read after the load, so that the difference covers the new clock alone; a clock stopped on
    // its first frame would give nearly 0 instead of 5.
    const float before = timer::tmer;
    AdvanceSeconds(5);
    EXPECT_NEAR(timer::tmer - before, 5, 0.05f);
    EXPECT_TRUE(ClockScene::clock->enabled());
}

// The settings panel's music switch, and a later scene with its own music.
struct MusicScenes {
    static inline Settings* settings = nullptr;
    static inline AudioSource *menuMusic = nullptr, *gameMusic = nullptr, *extra = nullptr;
    static inline GameObject* gameSound = nullptr;
    // It returns the object for the panel's field and passes the audio source out separately, so a
    // test can check the component directly.
    static GameObject* Source(const char* name, AudioSource** out) {
        GameObject* go = GameObject::Create(name);
        *out = go->AddComponent<AudioSource>();
        return go;
    }
    static void Menu(Scene&) {
        settings = GameObject::Create("Settings")->AddComponent<Settings>();
        settings->Music = Source("Music", &menuMusic);
        settings->Sound = GameObject::Create("Sound");
        // Each switch has a group of buttons: entry 0 is shown while it is on, entry 1 while it is
        // off.
        for (auto* b : {&settings->MusicButton, &settings->SoundButton})
            for (auto& e : *b) e = GameObject::Create("Button");
    }
    static void Game(Scene&) {
        auto* set = GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();
        set->Music = Source("Music", &gameMusic);
        set->Music1 = Source("Music1", &extra);
        set->gameplay = true;
        set->Sound = gameSound = GameObject::Create("Sound");
    }
};

TEST_F(SceneChain, MusicAndSoundSwitchedOffCarryToLaterScenes) {
    UseScenes({{"Menu", &MusicScenes::Menu}, {"Game", &MusicScenes::Game}});
    StepFrames(1);
    Settings* s = MusicScenes::settings;
    EXPECT_TRUE(MusicScenes::menuMusic->enabled());
    EXPECT_TRUE(s->MusicButton[0]->activeSelf());
    s->Set_MusicVolumeOff();
    s->Set_SoundVolumeOff();
    EXPECT_EQ(PlayerPrefs::GetInt(ProgressKeys::Music), 1);
    EXPECT_FALSE(MusicScenes::menuMusic->enabled()) << "at once in this scene";
    EXPECT_TRUE(s->MusicButton[1]->activeSelf());
    EXPECT_FALSE(s->MusicButton[0]->activeSelf());
    EXPECT_FALSE(s->Sound->activeSelf());
    // The load replaces the menu scene, so the settings pointer is not used past this point; only
    // the stored values carry over.
    engine().sceneManager().LoadNow("Game");
    StepFrames(1);
    EXPECT_FALSE(MusicScenes::gameMusic->enabled());
    EXPECT_FALSE(MusicScenes::extra->enabled());
    EXPECT_FALSE(MusicScenes::gameSound->activeSelf());
    // Only 1 switches off: any other stored value is on.
    PlayerPrefs::SetInt(ProgressKeys::Music, 2);
    // Music gets 2 and sound 0, so both a stray value and a plain zero are shown to mean on.
    PlayerPrefs::SetInt(ProgressKeys::Sound, 0);
    engine().sceneManager().LoadNow("Game");
    StepFrames(1);
    EXPECT_TRUE(MusicScenes::gameMusic->enabled());
    EXPECT_TRUE(MusicScenes::gameSound->activeSelf());
}

}  // namespace
}  // namespace nh
