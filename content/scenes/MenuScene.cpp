/*
 * Assembles the main menu: music, click sound, balance, the button column, settings, and the
 * hidden welcome and quit pages. MainMenu is the hub; the builder stores panels, labels and links
 * in its fields, and the buttons call back into it. The music and sound objects are shared with
 * SettingsSet and the settings panel. The loading panel is made before the buttons because the
 * Chapters callback captures it.
 */
#include <string>

#include "content/scenes/GameLinks.hpp"
#include "content/scenes/MenuKit.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/scenes/SettingsPanel.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UINavigation.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/SettingsScreen.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/menus/SoundSwitch.hpp"

namespace nh {

namespace {

using namespace MenuKit;

void BuildMenu(Scene&) {
    Backdrop();
    GameObject* music = GameObject::Create("MenuMusic");
    auto* track = music->AddComponent<AudioSource>();
    track->clip = SoundLibrary::Get("music");
    track->group = AudioGroup::Music;
    track->loop = true;
    track->volume = 1.0f;  // levelled with the rest of the mix when made
    track->playOnAwake = true;
    // The click source lives on the same object as SoundSwitch, so switching that object off also
    // silences the menu clicks.
    GameObject* sound = GameObject::Create("Sound");
    sound->AddComponent<SoundSwitch>();
    auto* clicks = sound->AddComponent<AudioSource>();
    clicks->playOnAwake = false;
    auto* set = GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();
    set->Music = music;
    set->Sound = sound;

    Canvas* canvas = MakeCanvas("Canvas");
    Transform* root = canvas->transform();
    auto* menu = canvas->gameObject()->AddComponent<MainMenu>();
    menu->moreGamesURL = std::string(GameLinks::kMoreGames);
    menu->rateUsURL = std::string(GameLinks::kStorePage);
    menu->privacyPolicyURL = std::string(GameLinks::kPrivacyPolicy);

    Label("Title", root, {0.5f, 1}, {0, -110}, {1000, 110}, "NEON HARBOR", 88, TextAnchor::MiddleCenter,
          kNeon);
    GameObject* cash = Node("Balance", root, {1, 1}, {-160, -50}, {260, 56});
    Panel(cash, kPanel);
    menu->TotalCoins = Label("Cash", cash->transform(), {0.5f, 0.5f}, {}, {240, 50}, "$ 0", 30,
                             TextAnchor::MiddleCenter, kGreen);

    // Clicks for every button on the menu.
    const AudioClip click = SoundLibrary::Get("click");
    // Wraps a button action so that the click sounds first. Everything is captured by value
    // because the callbacks outlive this function. The action still runs when the sound object is
    // off; just the sound is skipped.
    auto clicked = [clicks, click](std::function<void()> f) {
        return [clicks, click, f = std::move(f)] {
            if (clicks->isActiveAndEnabled())
                clicks->PlayOneShot(click);
            f();
        };
    };

    GameObject* panel = Node("MenuPanel", root, {0.5f, 0.5f}, {0, -70}, {520, 470});
    Panel(panel, kPanel, 24);
    Transform* p = panel->transform();
    Image* bar = nullptr;
    // Passing false leaves out the LoadingBar component, since MainMenu is given the fill image
    // and moves it itself.
    GameObject* loading = LoadingPanel(&bar, false);
    menu->LoadingDailog = loading->transform();
    menu->LoadingFiller = bar;
    MakeButton("Play", p, {0.5f, 1}, {0, -64}, {400, 72}, "PLAY", kNeon,
               clicked([menu] { menu->PlayButton(); }))->preferredFocus = true;
    MakeButton("Chapters", p, {0.5f, 1}, {0, -148}, {400, 60}, "CHAPTERS", kSecondary,
               clicked([menu, loading] {
                   // A second press during a running load is ignored, which avoids starting two
                   // loads. The panel is shown before the routine starts, and the routine runs on
                   // the menu component.
                   if (menu->asyncLevelLoad && !menu->asyncLevelLoad->isDone)
                       return;
                   loading->SetActive(true);
                   menu->StartRoutine(menu->Loading("MainSelection"));
               }));
    // Its own canvas: the widest screen here, fitted on its own.
    Canvas* settingsCanvas = MakeCanvas("SettingsCanvas", 10, 1180);
    // Built before the Settings button, whose callback captures the returned pointer. It also
    // receives the menu panel and both audio objects.
    SettingsScreen* settings = SettingsPanel::Build(settingsCanvas->transform(), panel, music, sound);
    MakeButton("Settings", p, {0.5f, 1}, {0, -222}, {400, 60}, "SETTINGS", kSecondary,
               clicked([settings] { settings->Open(); }));
    // Half-width buttons sit at -102 and 102. Their centres are 204 apart and they are 196 wide,
    // so the gap is 8 and the pair spans 400, the same as the buttons above.
    MakeButton("RateUs", p, {0.5f, 1}, {-102, -296}, {196, 56}, "RATE US", kSecondary,
               clicked([menu] { menu->RateUsButton(); }));
    MakeButton("MoreGames", p, {0.5f, 1}, {102, -296}, {196, 56}, "MORE GAMES", kSecondary,
               clicked([menu] { menu->MoreGamesButton(); }));
    MakeButton("Privacy", p, {0.5f, 1}, {-102, -364}, {196, 56}, "PRIVACY", kSecondary,
               clicked([menu] { menu->pp(); }));
    MakeButton("Quit", p, {0.5f, 1}, {102, -364}, {196, 56}, "QUIT", kSecondary,
               clicked([menu] { menu->exit(); }));
    // Cancel follows the same path as the Quit button. The exit page below has its own handler,
    // where cancel means stay.
    panel->AddComponent<NavigationCancel>()->onCancel.AddListener([menu] { menu->exit(); });
    menu->menuPanel = panel;

    GameObject* welcome = Page("WelcomeReward", root, Color{0, 0, 0, 0.55f});
    Transform* wc = Card(welcome->transform(), "WELCOME TO THE HARBOR", kGreen, {760, 380});
    // Card centres itself on the page; this lowers it by 60 units, away from the game title at the
    // top.
    wc->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {0, -60};
    // The amount is plain text and no number is passed to ok_Reward, so changing the gift means
    // changing both places.
    Label("Gift", wc, {0.5f, 0.5f}, {0, 40}, {680, 90}, "$500", 72, TextAnchor::MiddleCenter, kGreen);
    Label("Body", wc, {0.5f, 0.5f}, {0, -30}, {680, 40}, "A little cash to start you off.", 24);
    MakeButton("Collect", wc, {0.5f, 0}, {0, 64}, {300, 70}, "COLLECT", kNeon,
               clicked([menu] { menu->ok_Reward(); }));
    // Page returned this hidden, and the builder leaves it so; the menu gets the reference to show
    // it with.
    menu->welcomeReward = welcome;

    GameObject* exitPanel = Page("ExitPanel", root, Color{0, 0, 0, 0.55f});
    Transform* ec = Card(exitPanel->transform(), "QUIT THE GAME?", kNeon, {640, 300});
    MakeButton("Yes", ec, {0.5f, 0}, {-140, 64}, {240, 66}, "QUIT", kNeon, clicked([menu] { menu->yes(); }));
    MakeButton("No", ec, {0.5f, 0}, {140, 64}, {240, 66}, "STAY", kSecondary,
               clicked([menu] { menu->no(); }));
    exitPanel->AddComponent<NavigationCancel>()->onCancel.AddListener([menu] { menu->no(); });
    menu->exitPanel = exitPanel;
}

SceneRegistration reg("Menu", &BuildMenu);

}  // namespace

}  // namespace nh
