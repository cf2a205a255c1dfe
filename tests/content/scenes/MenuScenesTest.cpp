/*
 * Plays the menu scenes through taps, keys, touches and pad events, and compares what the screen
 * shows with what PlayerPrefs holds and how the engine systems react. A scene is loaded directly
 * or through Launch(), then frames are stepped, because loads, clicks and key events take effect
 * while frames run. PlayerPrefs is the state that ties the steps together: tests seed it before a
 * load, and the screens write their choices back to it. The welcome flag is one such seed, set to
 * 1 wherever the gift would otherwise stand in front of the menu. The settings tests share a
 * derived fixture that opens the settings screen from there.
 */
#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/OnScreenControl.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/ConsentScript.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/missions/LevelSelectionManager.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "tests/content/scenes/MenuScenesFixture.hpp"

namespace nh::testing {

namespace {

namespace K = ProgressKeys;

TEST_F(MenuScenes, TheBuildListStartsWithTheGameScenesInLoadOrder) {
    const auto& list = SceneManager::BuildList();
    // Fatal, because the loop below indexes the list up to the size of kGameSceneOrder and would
    // read past the end of a shorter one. The later loop starts one past the first demo, so demos
    // are compared with each other and not with the last game scene; the strict less-than also
    // rules out two demos of one name.
    ASSERT_GE(list.size(), kGameSceneOrder.size());
    for (size_t i = 0; i < kGameSceneOrder.size(); ++i) EXPECT_EQ(list[i].name, kGameSceneOrder[i]) << i;
    EXPECT_EQ(list[1].name, "Menu");
    // The demos follow, by name.
    for (size_t i = kGameSceneOrder.size() + 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].name, list[i].name);
}

// Declining still enters the game and asks again next launch; accepting asks never again.
TEST_F(MenuScenes, ConsentDeclinedComesBackAndConsentAcceptedIsSkipped) {
    // `stored` is the IsFirstTime value expected right after the tap; `askedAgain` tells whether
    // the second launch shows the dialog.
    struct Case {
        const char* answer;
        int stored;
        bool askedAgain;
    };
    for (const Case& c : {Case{"Decline", 0, true}, Case{"Accept", 1, false}}) {
        SCOPED_TRACE(c.answer);
        // Both cases run on the same prefs store, so it is emptied to make each of them begin as a
        // fresh install.
        PlayerPrefs::DeleteAll();
        Launch();
        ASSERT_EQ(Active(), "Launch");
        ASSERT_NE(Shown("Dialog"), nullptr) << "a fresh install shows the consent";
        Tap(c.answer);
        ASSERT_TRUE(WaitFor("Menu", 5));
        EXPECT_EQ(PlayerPrefs::GetInt(K::IsFirstTime), c.stored);
        // The next launch.
        Launch();
        EXPECT_EQ(Shown("Dialog") != nullptr, c.askedAgain);
        if (!c.askedAgain) {
            // The title card hops to the menu by itself.
            EXPECT_EQ(Active(), "Launch");
            // At the fixture's 1/30 s per frame, 200 frames give the card a little under 7
            // seconds, against the 5 frames allowed after an answered dialog.
            EXPECT_TRUE(WaitFor("Menu", 200));
        }
    }
}

TEST_F(MenuScenes, TheWelcomeGiftIsOfferedOnceAndTheBalanceFollowsTheStore) {
    ASSERT_TRUE(engine().sceneManager().LoadNow("Menu"));
    StepFrames(2);
    EXPECT_NE(Shown("WelcomeReward"), nullptr);
    EXPECT_EQ(Shown("MenuPanel"), nullptr);
    // The flag is already 1 while the offer is still on screen, so it records that the gift was
    // shown, not that it was collected.
    EXPECT_EQ(PlayerPrefs::GetInt(K::WelcomReward), 1) << "flagged before it is confirmed";
    Tap("Collect");
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 500);
    EXPECT_NE(Shown("MenuPanel"), nullptr);
    EXPECT_EQ(MainMenu::instance->TotalCoins->text, "$ 500");
    // Written straight into the store, past the menu, so the label can only follow if the running
    // menu picks up the stored balance again.
    PlayerPrefs::SetInt(K::CashReward, 730);
    StepFrames(3);
    EXPECT_EQ(MainMenu::instance->TotalCoins->text, "$ 730");
    // The next visit: the normal menu.
    ASSERT_TRUE(engine().sceneManager().LoadNow("Menu"));
    StepFrames(2);
    EXPECT_EQ(Shown("WelcomeReward"), nullptr);
    EXPECT_NE(Shown("MenuPanel"), nullptr);
    // A gift granted a second time would show here: the balance would be back at 500 or up at 1230
    // instead of 730.
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 730);
}

TEST_F(MenuScenes, TheLoadingBarShowsTheLoadAndAMissingBarIsLoggedWhileTheLoadGoesOn) {
    PlayerPrefs::SetInt(K::WelcomReward, 1);
    for (bool withBar : {true, false}) {
        SCOPED_TRACE(withBar ? "with bar" : "bar missing");
        ASSERT_TRUE(engine().sceneManager().LoadNow("Menu"));
        StepFrames(2);
        MainMenu* menu = MainMenu::instance;
        // The test keeps its own reference, so in the second pass it can still read the bar after
        // the menu's reference is cleared and see that it stays empty.
        Ref<Image> bar = menu->LoadingFiller;
        ASSERT_TRUE(bar);
        if (!withBar)
            menu->LoadingFiller.reset();
        // Capturing begins after the menu has loaded and its bar is taken away, so the count below
        // covers just the load that Play starts.
        Log::Capture log;
        Tap("Play");
        ASSERT_NE(Shown("LoadingPanel"), nullptr);
        ASSERT_TRUE(menu->asyncLevelLoad);
        // Frame by frame until the switch: the bar stands where the load is.
        float seen = 0;
        // Bounded to 10 frames, so a load that never switches scenes ends in a failed check
        // instead of a hang.
        for (int i = 0; i < 10 && Active() == "Menu"; ++i) {
            // The instance is read anew each frame rather than through `menu`, since the scene
            // switch can take the menu away between two steps.
            if (bar && MainMenu::instance && MainMenu::instance->asyncLevelLoad) {
                // At most, not equal: the bar may lag behind the load but must not run ahead of
                // it.
                EXPECT_LE(bar->fillAmount(), MainMenu::instance->asyncLevelLoad->progress);
                seen = std::max(seen, bar->fillAmount());
            }
            StepFrames(1);
        }
        EXPECT_EQ(seen > 0, withBar);
        EXPECT_EQ(log.Contains("Async not loaded!"), !withBar);
        EXPECT_EQ(log.Count("Async not loaded!"), withBar ? 0 : 1) << "once per load, not every step";
        EXPECT_TRUE(WaitFor("Store", 10));
    }
}

// Every shop's exits, and the chapter route through the character screen.
TEST_F(MenuScenes, EveryRouteBetweenTheMenusCanBeWalked) {
    PlayerPrefs::SetInt(K::WelcomReward, 1);
    ASSERT_TRUE(engine().sceneManager().LoadNow("Menu"));
    StepFrames(2);
    // A null `arrives` marks a button that acts within the current scene, so no loading panel or
    // scene change is expected.
    struct Step {
        const char* button;
        const char* arrives;
    };
    // Each row is tapped on the screen the row before it left open, so the order matters. "Back"
    // depends on where it is pressed: after "Continue", the first one leads from GunSelection to
    // Store and the second from Store to Menu.
    const Step route[] = {{"Play", "Store"},
                          {"Back", "Menu"},
                          {"Play", "Store"},
                          {"Continue", "GunSelection"},
                          {"Back", "Store"},
                          {"Back", "Menu"},
                          {"Chapters", "MainSelection"},
                          // The character shop opens on its main panel; the first character plays.
                          {"Characters", nullptr},
                          {"Prev", nullptr},
                          {"Select", "LevelSelection"},
                          {"Back", "MainSelection"},
                          {"Back", "Menu"}};
    for (const Step& s : route) {
        SCOPED_TRACE(std::string(s.button) + " to " + (s.arrives ? s.arrives : "the same screen"));
        Tap(s.button);
        if (!s.arrives)
            continue;
        // Tap has already run two frames, so the switch may be done by now; Shown also searches
        // the persistent scene, where a panel kept up for the next scene is still found.
        ASSERT_NE(Shown("LoadingPanel"), nullptr) << "every exit shows its loading panel";
        ASSERT_TRUE(WaitFor(s.arrives, 10));
        // WaitFor stops as soon as the scene's name matches, so one more frame runs in the new
        // scene before its buttons are tapped.
        StepFrames(1);
    }
}

TEST_F(MenuScenes, TheLevelSelectionUnlocksUpToTheMissionsWonAndStoresTheChosenChapter) {
    struct Case {
        int levelsDone;
        int unlocked;  // buttons 0 .. unlocked-1
    };
    // The expected count is the missions won plus one, held between 0 and 10: 3 won opens 4
    // buttons, 10 and 25 both stop at 10, and -2 gives -1, which becomes 0, so even the first
    // chapter is locked.
    for (const Case& c : {Case{0, 1}, Case{3, 4}, Case{10, 10}, Case{25, 10}, Case{-2, 0}}) {
        SCOPED_TRACE(c.levelsDone);
        PlayerPrefs::SetInt(K::LevelsDone, c.levelsDone);
        ASSERT_TRUE(engine().sceneManager().LoadNow("LevelSelection"));
        StepFrames(2);
        // Looked up again in every pass, because each load builds a new scene with its own manager
        // and buttons.
        auto* m = FindObjectOfType<LevelSelectionManager>();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->levelbtns.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            Button* b = m->levelbtns[size_t(i)].get();
            const bool open = i < c.unlocked;
            EXPECT_EQ(b->enabled(), open) << i;
            EXPECT_EQ(b->transform()->GetChild(0)->gameObject()->activeSelf(), !open) << "lock of " << i;
        }
    }
    // A locked chapter does nothing; an open one stores its mission and leaves for "GamePlay"
    // (a bare stand-in here: the open world's own tests start the real one).
    std::vector<SceneEntry> list = RegisteredScenes();
    // The change is made to a local copy of the list and has to be handed to SceneManager before a
    // chapter is tapped, as that tap starts the load of "GamePlay".
    for (auto& e : list)
        if (e.name == "GamePlay")
            e.build = nullptr;
    SceneManager::SetBuildList(list);
    // Button names count from 1 and the stored mission from 0, so Chapter1 stores 0 and Chapter4
    // stores 3. With 3 missions won, Chapter4 is the last open button and Chapter5 the first
    // locked one.
    for (auto [chapter, stored] : {std::pair{1, 0}, std::pair{4, 3}}) {
        SCOPED_TRACE(chapter);
        PlayerPrefs::SetInt(K::LevelsDone, 3);
        // 7 is a value neither open chapter stores, so finding it unchanged proves that the locked
        // tap wrote nothing, and finding 0 later proves that Chapter1 did write.
        PlayerPrefs::SetInt(K::CurrentLevel, 7);
        ASSERT_TRUE(engine().sceneManager().LoadNow("LevelSelection"));
        StepFrames(2);
        Tap("Chapter5");
        EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), 7);
        Tap("Chapter" + std::to_string(chapter));
        EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), stored);
        EXPECT_NE(Shown("LoadingPanel"), nullptr);
        EXPECT_TRUE(WaitFor("GamePlay", 10));
    }
}

class SettingsScreenTest : public MenuScenes {
protected:
    void OpenSettings() {
        PlayerPrefs::SetInt(ProgressKeys::WelcomReward, 1);
        ASSERT_TRUE(engine().sceneManager().LoadNow("Menu"));
        StepFrames(2);
        Tap("Settings");
        ASSERT_NE(Shown("SettingsScreen"), nullptr);
        EXPECT_EQ(Shown("MenuPanel"), nullptr);
    }
    // Reads the Text on the button's first child, so the button must have one. A button that is
    // not shown gives an empty string, which fails the caller's comparison instead of
    // dereferencing null.
    std::string Caption(const std::string& button) {
        GameObject* go = Shown(button);
        return go ? go->transform()->GetChild(0)->gameObject()->GetComponent<Text>()->text : "";
    }
};

// A key chosen on the keys page is stored, shown and jumps; Escape while waiting keeps the old one.
TEST_F(SettingsScreenTest, ARemappedKeyIsStoredShownAndWorks) {
    OpenSettings();
    Tap("TabKEYS");
    EXPECT_EQ(Caption("JumpKey"), "Space");
    Tap("JumpKey");
    ASSERT_NE(Shown("Capture"), nullptr);
    TapKey(KeyCode::Escape);
    StepFrames(1);
    EXPECT_EQ(Caption("JumpKey"), "Space");
    EXPECT_NE(Shown("SettingsScreen"), nullptr) << "Escape ended the wait, not the screen";
    Tap("JumpKey");
    TapKey(KeyCode::K);
    StepFrames(1);
    EXPECT_EQ(Caption("JumpKey"), "K");
    EXPECT_EQ(PlayerPrefs::GetInt(GameSettings::KeyBindingKey("Jump")), int(KeyCode::K));
    // Held down across the step and released after the check, because GetButton is asked while the
    // key is still down.
    PressKey(KeyCode::K);
    StepFrames(1);
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    ReleaseKey(KeyCode::K);
    // Giving Kick the same key shows the clash on both rows.
    Tap("KickKey");
    TapKey(KeyCode::K);
    StepFrames(1);
    // `row` counts the "Conflict" labels alone, from 0 in child order: the name is tested first,
    // so other children do not advance `n`. Row 1 belongs to Kick and row 3 to Jump, each naming
    // the other action. Too few labels give an empty string.
    auto clash = [&](int row) {
        GameObject* page = Shown("KeysPage");
        int n = 0;
        for (Transform* c : page->transform()->children())
            if (c->gameObject()->name == "Conflict" && n++ == row)
                return c->gameObject()->GetComponent<Text>()->text;
        return std::string();
    };
    EXPECT_EQ(clash(1), "SAME AS JUMP");
    EXPECT_EQ(clash(3), "SAME AS KICK");
    // A later launch reads the stored keys.
    GameSettings::ApplyAll();
    // The clash is a warning and does not refuse the key: Kick keeps K in the store although Jump
    // uses it too.
    EXPECT_EQ(GameSettings::KeyFor("Kick"), KeyCode::K);
}

TEST_F(SettingsScreenTest, TheSwitchesAndSlidersStoreAndApplyAtOnceByTouchAndKeys) {
    OpenSettings();
    auto* music = GameObject::Find("MenuMusic")->GetComponent<AudioSource>();
    EXPECT_TRUE(music->enabled());
    // The button's name tells the present state, so tapping "MusicOn" turns the music off and
    // "MusicOff" takes its place. The stored value is inverted: 1 means silent.
    Tap("MusicOn");
    EXPECT_EQ(PlayerPrefs::GetInt(ProgressKeys::Music), 1);
    EXPECT_FALSE(music->enabled());
    EXPECT_NE(Shown("MusicOff"), nullptr);
    Tap("SoundOn");
    EXPECT_EQ(PlayerPrefs::GetInt(ProgressKeys::Sound), 1);
    EXPECT_TRUE(engine().System<AudioSystem>().GroupMuted(AudioGroup::Effects));
    Tap("SoundOff");
    EXPECT_FALSE(engine().System<AudioSystem>().GroupMuted(AudioGroup::Effects));

    // The effects slider, by keys: the focus is walked to it and moved left.
    GameObject* slider = Shown("EFFECTS VOLUME");
    ASSERT_NE(slider, nullptr);
    ui->navigation().SetFocus(nullptr);
    // The limit of 12 keeps a slider that Tab cannot reach from looping forever; the assertion
    // after the loop then reports it.
    for (int i = 0; i < 12 && ui->navigation().focused() != slider->GetComponent<Selectable>(); ++i) {
        TapKey(KeyCode::Tab);
        StepFrames(1);
    }
    ASSERT_EQ(ui->navigation().focused(), slider->GetComponent<Selectable>());
    TapKey(KeyCode::LeftArrow);
    StepFrames(1);
    EXPECT_LT(GameSettings::EffectsVolume(), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("nh.audio.effects"), GameSettings::EffectsVolume());
    // The setting is a whole percentage and the audio group takes a fraction, so a stored 90 would
    // have to arrive as 0.9.
    EXPECT_FLOAT_EQ(engine().System<AudioSystem>().Volume(AudioGroup::Effects),
                    float(GameSettings::EffectsVolume()) / 100);

    // Graphics and display rows.
    Tap("TabGRAPHICS");
    // Limited to the graphics page; the depth-first search returns the first "Prev" there, which
    // is the preset's row.
    Tap("Prev", Shown("GraphicsPage"));
    EXPECT_EQ(GameSettings::GraphicsPreset(), GameSettings::Preset::High);  // from AUTO
    Tap("VSYNC");
    EXPECT_FALSE(GameSettings::VSync());
    // Dynamic resolution shows the rate it holds; a finger turns it off, the pad on again (the
    // focus walked to it by keys).
    GameObject* dynamic = Shown("DYNAMIC RESOLUTION");
    ASSERT_NE(dynamic, nullptr);
    ASSERT_NE(Shown("DynamicTarget"), nullptr);
    EXPECT_EQ(Shown("DynamicTarget")->GetComponent<Text>()->text, "HOLDS 60 FPS");
    Tap("DYNAMIC RESOLUTION");
    EXPECT_EQ(Caption("DYNAMIC RESOLUTION"), "OFF");
    EXPECT_EQ(PlayerPrefs::GetInt(GameSettings::kDynamicResolutionKey), 0);
    EXPECT_FALSE(engine().System<RenderSystem>().dynamicResolution());
    Inject(InputEvent::GamepadAdded(7));
    StepFrames(1);
    // Press and release go into separate frames, so the UI sees the button down before it sees it
    // up. The pad id must be the 7 announced above.
    auto pad = [&](GamepadButton b) {
        Inject(InputEvent::PadButton(7, b, true));
        StepFrames(1);
        Inject(InputEvent::PadButton(7, b, false));
        StepFrames(1);
    };
    ui->navigation().SetFocus(nullptr);
    for (int i = 0; i < 16 && ui->navigation().focused() != dynamic->GetComponent<Selectable>(); ++i) {
        TapKey(KeyCode::Tab);
        StepFrames(1);
    }
    ASSERT_EQ(ui->navigation().focused(), dynamic->GetComponent<Selectable>());
    pad(GamepadButton::A);
    EXPECT_EQ(Caption("DYNAMIC RESOLUTION"), "ON");
    EXPECT_TRUE(engine().System<RenderSystem>().dynamicResolution());
    EXPECT_EQ(PlayerPrefs::GetInt(GameSettings::kDynamicResolutionKey), 1);
    // The time of day is the page's last cycling row: a finger on its ">" picks dusk.
    GameObject* lastNext = nullptr;
    // There is no break, so the last match in child order remains. Tap would not do here, since
    // Shown returns the first "Next" on the page.
    for (Transform* c : Shown("GraphicsPage")->transform()->children())
        if (c->gameObject()->name == "Next") lastNext = c->gameObject();
    ASSERT_NE(lastNext, nullptr);
    ui->ClickAt(UISystem::CentreOf(lastNext));
    StepFrames(2);
    EXPECT_EQ(GameSettings::TimeOfDay(), 1) << "dusk";
    Tap("TabDISPLAY");
    Tap("PAUSE WHEN UNFOCUSED");
    EXPECT_FALSE(GameSettings::PauseOnFocusLoss());
    // Back, by key: the menu again.
    TapKey(KeyCode::Escape);
    StepFrames(1);
    EXPECT_EQ(Shown("SettingsScreen"), nullptr);
    EXPECT_NE(Shown("MenuPanel"), nullptr);
}

TEST_F(SettingsScreenTest, TheLayoutEditorMovesResizesFadesAndResetsAControl) {
    OpenSettings();
    Tap("TabLAYOUT");
    ASSERT_NE(Shown("LayoutPage"), nullptr);
    EXPECT_EQ(Shown("Card", Shown("SettingsScreen")), nullptr) << "the editor has the whole screen";
    GameObject* selected = Shown("Selected");
    Tap("NextControl");
    const std::string name = selected->GetComponent<Text>()->text;
    ASSERT_FALSE(name.empty());
    OnScreenControl* control = nullptr;
    // Inactive controls are included in the search, and if several share the name the last one
    // found is taken.
    for (auto* c : FindObjectsOfType<OnScreenControl>(true))
        if (c->controlName == name)
            control = c;
    ASSERT_NE(control, nullptr);
    // A copy taken before the edits: the stored values below are measured from it, and the reset
    // must bring back exactly this layout.
    const OnScreenControlLayout start = control->layout();
    Tap("Right");
    Tap("Up");
    Tap("Bigger");
    Tap("Fainter");
    const std::string key = "nh.ui." + name + ".";
    EXPECT_EQ(PlayerPrefs::GetInt(key + "x"), int(start.position.x) + 20);
    EXPECT_EQ(PlayerPrefs::GetInt(key + "y"), int(start.position.y) + 20);
    EXPECT_EQ(PlayerPrefs::GetInt(key + "size"), int(start.size) + 10);
    // Opacity is a fraction kept as whole percent. It is rounded before the 10 is taken off,
    // because a product that lands just under a whole number would lose one when truncated.
    EXPECT_EQ(PlayerPrefs::GetInt(key + "opacity"), int(std::lround(start.opacity * 100)) - 10);
    EXPECT_EQ(control->layout().position.x, start.position.x + 20);
    Tap("ResetLayout");
    // Reset removes the stored key rather than writing the starting numbers into it.
    EXPECT_FALSE(PlayerPrefs::HasKey(key + "x"));
    EXPECT_EQ(control->layout(), start);
    // A finger drags another control into place; it becomes the one being edited.
    OnScreenControl* jump = nullptr;
    for (auto* c : FindObjectsOfType<OnScreenControl>(true))
        if (c->controlName == "Jump" && c->transform()->IsChildOf(Shown("LayoutPage")->transform()))
            jump = c;
    ASSERT_NE(jump, nullptr);
    const Vector2 from = UISystem::CentreOf(jump->gameObject());
    const float x0 = jump->layout().position.x;
    ui->PointerDown(1, from);
    StepFrames(1);
    // Six moves of 10 pixels, one per frame, end 60 to the left of the start; the finger is then
    // lifted at that same point, so the release adds no further movement.
    for (int i = 1; i <= 6; ++i) {
        ui->PointerMove(1, from + Vector2{-10.0f * float(i), 0});
        StepFrames(1);
    }
    ui->PointerUp(1, from + Vector2{-60, 0});
    StepFrames(1);
    EXPECT_EQ(selected->GetComponent<Text>()->text, "Jump");
    // The control must end within 6 of the finger's travel: from an x of 200, anything between 134
    // and 146 passes. The store is then compared with where it really stands, rounded to a whole
    // number.
    EXPECT_NEAR(jump->layout().position.x, x0 - 60, 6);
    EXPECT_EQ(PlayerPrefs::GetInt("nh.ui.Jump.x"), int(std::lround(jump->layout().position.x)));
    Tap("Done");
    EXPECT_NE(Shown("AudioPage"), nullptr);
}

}  // namespace

}  // namespace nh::testing
