#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/missions/GameManager.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "tests/content/scenes/MenuScenesFixture.hpp"

namespace nh::testing {

namespace {

namespace K = ProgressKeys;

// A first run from launch to the city and back out, by taps and keys alone.
TEST_F(MenuScenes, AFirstRunGoesFromConsentToTheCityAndBackToQuit) {
    Launch();
    ASSERT_EQ(Active(), "Launch");
    Tap("Accept");
    ASSERT_TRUE(WaitFor("Menu", 5));
    StepFrames(1);
    ASSERT_NE(Shown("WelcomeReward"), nullptr);
    Tap("Collect");
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 500);

    Tap("Play");
    ASSERT_TRUE(WaitFor("Store", 10));
    StepFrames(1);
    Tap("Continue");
    ASSERT_TRUE(WaitFor("GunSelection", 10));
    StepFrames(1);
    // The city's build reports its steps: the bar, kept on screen through the build, moves with them.
    std::vector<float> seen;
    std::vector<bool> panelUp;
    const int listener = SceneManager::AddProgressListener([&](float p) {
        seen.push_back(p);
        panelUp.push_back(Shown("LoadingPanel") != nullptr);
    });
    Tap("Continue");
    ASSERT_TRUE(WaitFor("GamePlay3", 10));
    SceneManager::RemoveProgressListener(listener);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), SceneManager::kQueuedProgress);
    EXPECT_LT(seen.back(), 1.0f) << "the switch is the last step";
    EXPECT_EQ(std::count(panelUp.begin(), panelUp.end(), true), int(panelUp.size()));
    StepFrames(2);
    EXPECT_EQ(Shown("LoadingPanel"), nullptr) << "gone once the city is built";
    ASSERT_NE(UIManager::instance, nullptr);
    UIManager& ui = *UIManager::instance;
    Tap("Play", ui.landingInstructionPanel.get());
    AdvanceSeconds(0.5f);
    ASSERT_TRUE(GameManager::instance->activePlayer);

    // Escape pauses; the pause screen opens the settings; Back returns to the pause card.
    TapKey(KeyCode::Escape);
    StepFrames(1);
    ASSERT_TRUE(ui.pauseScreen->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    Tap("Settings", ui.pauseScreen.get());
    GameObject* settings = Shown("SettingsScreen");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(Shown("Card", ui.pauseScreen.get()) != nullptr, false) << "the pause card makes way";
    // Music off here reaches the city's music at once and the menu after.
    auto* cityMusic = ui.GamePlay_Bg->GetComponent<AudioSource>();
    EXPECT_TRUE(cityMusic->enabled());
    Tap("MusicOn", settings);
    EXPECT_FALSE(cityMusic->enabled());
    Tap("Back", settings);
    EXPECT_FALSE(settings->activeSelf());
    ASSERT_NE(Shown("Card", ui.pauseScreen.get()), nullptr);

    Tap("Menu", ui.pauseScreen.get());
    ASSERT_TRUE(WaitFor("Menu", 30));
    StepFrames(2);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(Shown("WelcomeReward"), nullptr) << "the gift comes once";
    EXPECT_FALSE(GameObject::Find("MenuMusic")->GetComponent<AudioSource>()->enabled());
    Tap("Quit");
    Tap("Yes");
    EXPECT_TRUE(engine().quitRequested());

    // What lasts: the app flushes on quit, and the file holds the gift and the consent.
    engine().SendApplicationQuit();
    PrefsStore onDisk(folder.path() / std::string(PlayerPrefs::kFileName));
    EXPECT_EQ(onDisk.GetInt(K::CashReward), 500);
    EXPECT_EQ(onDisk.GetInt(K::IsFirstTime), 1);
    EXPECT_EQ(onDisk.GetInt(K::WelcomReward), 1);
    EXPECT_EQ(onDisk.GetInt(K::Music), 1);
}

// The chapter route: the chosen job is the one the phone rings with, soon after landing; the
// window losing focus pauses, and the pad's Start continues.
TEST_F(MenuScenes, AChapterChosenOnTheLevelSelectionRingsFirstInTheCity) {
    PlayerPrefs::SetInt(K::LevelsDone, 4);
    ASSERT_TRUE(engine().sceneManager().LoadNow("LevelSelection"));
    StepFrames(2);
    Tap("Chapter3");
    ASSERT_TRUE(WaitFor("GamePlay", 30));
    EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), 2);
    StepFrames(2);
    UIManager& ui = *UIManager::instance;
    GameManager& gm = *GameManager::instance;
    Tap("Play", ui.landingInstructionPanel.get());
    // Well before the 40-second check.
    ASSERT_TRUE(StepUntil([&] { return ui.mobilePhoneBtn->activeSelf(); }, 30 * 5));
    EXPECT_LT(Time::timeSinceLevelLoad, 10);
    Tap("MobilePhone");
    EXPECT_TRUE(ui.callInProgress);
    EXPECT_EQ(gm.levelNum, 2);
    AdvanceSeconds(0.5f);

    GameSettings::SetPauseOnFocusLoss(true);
    engine().SendApplicationPause(true);
    StepFrames(1);
    EXPECT_TRUE(gm.gamePaused);
    EXPECT_TRUE(ui.pauseScreen->activeSelf());
    Inject(InputEvent::GamepadAdded(3));
    StepFrames(1);
    Inject(InputEvent::PadButton(3, GamepadButton::Start, true));
    StepFrames(1);
    Inject(InputEvent::PadButton(3, GamepadButton::Start, false));
    StepFrames(1);
    EXPECT_FALSE(gm.gamePaused);
    EXPECT_EQ(Time::timeScale, 1);
}

}  // namespace

}  // namespace nh::testing
