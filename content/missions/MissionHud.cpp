/*
 * Builds the in-game interface in code: a HUD canvas for play, and a second canvas for pages such
 * as pause, win, lose and loading. Small builders each create one part and store the pieces that
 * change later in the GameManager, the UIManager or the play timer, which is how game code reaches
 * them afterwards. Control comes back through the button callbacks, which hold references to those
 * two managers, so both must outlive the buttons. The clock has to be built before the result
 * screens, because they attach their own time labels to its timer.
 */
#include "content/missions/MissionHud.hpp"

#include "content/missions/HudKit.hpp"

#include <functional>
#include <string>

#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/missions/timer.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/OnFootControlPanel.hpp"

namespace nh {

namespace {

using namespace HudKit;

// Shared by the HUD boxes, the pause button and the cards, so a change here shows on both
// canvases. The alpha of 0.86 lets a little of the game through.
const Color kPanel{0.04f, 0.03f, 0.08f, 0.86f};




// The caption size follows the button's height, cut to a whole number: a 64-unit button gets 64 *
// 0.42 = 26.88, so 26. The caption's box is as big as the button, so long words need a wider
// button. The object is returned so that callers can add to it or hide it, as the phone does.
GameObject* ButtonNode(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& caption, const Color& colour, std::function<void()> onClick) {
    GameObject* go = Node(name, parent, anchor, pos, size);
    Panel(go, colour, 16);
    go->AddComponent<Button>()->onClick.AddListener(std::move(onClick));
    Label("Caption", go->transform(), {0.5f, 0.5f}, {}, size, caption, int(size.y * 0.42f));
    return go;
}

// A full-screen page over the game, hidden until shown.
GameObject* Page(const char* name, Transform* parent, const Color& backdrop) {
    // Stretched over its parent, so the backdrop covers the whole canvas whatever the screen's
    // shape. It starts inactive, and a page that must be up from the start has to switch itself on
    // again.
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Of(go)->Stretch();
    auto* img = go->AddComponent<Image>();
    img->color = backdrop;
    go->SetActive(false);
    return go;
}

// The box in the middle of a page that holds its title and controls.
Transform* Card(Transform* page, const std::string& title, const Color& accent, float height = 420) {
    // Controls placed on the returned transform are measured from the card's edges, not the
    // page's. Changing the height therefore moves rows anchored to the top (y = 1) and buttons
    // anchored to the bottom (y = 0) closer together or further apart.
    GameObject* card = Node("Card", page, {0.5f, 0.5f}, {0, 0}, {620, height});
    Panel(card, kPanel, 24);
    Label("Title", card->transform(), {0.5f, 1}, {0, -52}, {600, 70}, title, 44, TextAnchor::MiddleCenter, accent);
    return card->transform();
}

// The on-foot controls and the controller that brings them up.
void ControlPanel(GameObject* hud, Transform* h, GameManager& gm, UIManager& ui) {
    // The same panel is wired twice: the controller gets the whole of it, while the UIManager gets
    // just its shooting controls, so that group can be switched on its own.
    OnFootControlPanel* panel = OnFootControlPanel::Build(h);
    auto* controls = hud->AddComponent<GameUiController>();
    controls->onFootPanel = panel;
    gm.gameUiController = controls;
    ui.shootingControlsBtn = panel->shootingControls;
}

// Cash top left, the health bar under it.
void CashAndHealth(Transform* h, GameManager& gm, UIManager& ui) {
    GameObject* cashBox = Node("CashBox", h, {0, 1}, {150, -42}, {260, 54});
    Panel(cashBox, kPanel);
    ui.cashTextBox = Label("Cash", cashBox->transform(), {0.5f, 0.5f}, {0, 0}, {240, 50}, "$ 0", 30,
                           TextAnchor::MiddleCenter, Color::FromBytes(120, 255, 140));

    GameObject* health = Node("Health", h, {0, 1}, {150, -92}, {260, 22});
    Panel(health, Color{0, 0, 0, 0.6f}, 10);
    GameObject* fill = Node("Fill", health->transform(), {0, 0.5f}, {}, {260, 22});
    // Stretching ties the fill to the bar's frame, replacing the size given when the node was
    // made.
    RectTransform::Of(fill)->Stretch(3);
    Panel(fill, kNeon, 8);
    auto* slider = health->AddComponent<Slider>();
    slider->fillRect = RectTransform::Of(fill);
    // The maximum is set before the value, so 100 is already in range when it is assigned and the
    // bar starts full. The bar is only a display: it takes no input and has no transition between
    // states.
    slider->maxValue = 100;
    slider->interactable = false;
    slider->transition = SelectionTransition::None;
    slider->SetValueWithoutNotify(100);
    gm.healthSlider = slider;
}

// The kill count and the pause button, top right.
void KillsAndPause(Transform* h, GameManager& gm, UIManager& ui) {
    GameObject* kills = Node("Kills", h, {1, 1}, {-250, -42}, {150, 54});
    Panel(kills, kPanel);
    Label("Caption", kills->transform(), {0, 0.5f}, {40, 0}, {70, 40}, "KILLS", 18, TextAnchor::MiddleCenter, kCyan);
    // This is the running count; the win screen has a separate label in FEnemyCount, and the two
    // are written independently. In the 150-unit box the caption spans 5 to 75 and the number 82
    // to 142, so a wider caption would soon touch it.
    gm.CEnemyCount = Label("Count", kills->transform(), {1, 0.5f}, {-38, 0}, {60, 44}, "0", 30);

    ButtonNode("Pause", h, {1, 1}, {-72, -42}, {76, 54}, "II", kPanel, [&ui] { ui.OnPause(); });
}

// The play clock, top centre; its timer also fills the result screens' times.
timer* Clock(GameObject* hud, Transform* h) {
    GameObject* clock = Node("Clock", h, {0.5f, 1}, {0, -36}, {190, 44});
    Panel(clock, kPanel);
    auto* playTimer = hud->AddComponent<timer>();
    // Labelled: a bare number on the HUD says nothing.
    Label("Caption", clock->transform(), {0, 0.5f}, {38, 0}, {64, 36}, "TIME", 18, TextAnchor::MiddleCenter, kCyan);
    // Only the running time is attached here. The returned timer must still reach WinScreen and
    // LoseScreen, which fill in CTime and FTime.
    playTimer->time = Label("Time", clock->transform(), {1, 0.5f}, {-58, 0}, {110, 40}, "0.0", 26);
    return playTimer;
}

// The hint is a child of the button, so it appears and vanishes with it.
void Phone(Transform* h, UIManager& ui) {
    // The phone: a ringing green button; its audio source is the ring tone.
    // Top centre under the clock, clear of the map, the stick and the action buttons.
    GameObject* phone = ButtonNode("MobilePhone", h, {0.5f, 1}, {0, -124}, {170, 82}, "CALL",
                                   Color::FromBytes(30, 200, 90), [&ui] { ui.AttendCall(); });
    Label("Hint", phone->transform(), {0.5f, 0}, {0, -26}, {240, 28}, "Incoming call", 20, TextAnchor::MiddleCenter,
          Color::FromBytes(180, 255, 200));
    auto* ring = phone->AddComponent<AudioSource>();
    ring->clip = SoundLibrary::Get("phone_ring");
    ring->loop = true;
    // The source has its own switch beside the object's: activating the phone does not enable the
    // source, so ringing needs both.
    ring->SetEnabled(false);
    phone->SetActive(false);
    ui.mobilePhoneBtn = phone;
}

// The canvas of the screens over the HUD (they stay up while the HUD is hidden).
Transform* Screens() {
    // A root object rather than a child of the HUD, since a child would disappear whenever the HUD
    // is deactivated.
    GameObject* over = GameObject::Create("Screens");
    // Over the mini-map's own canvas too.
    over->AddComponent<Canvas>()->sortingOrder = 30;
    RectTransform::Of(over);
    Transform* o = over->transform();
    return o;
}

void DamageFlash(Transform* o, UIManager& ui) {
    GameObject* flash = Page("DamageFlash", o, Color{1, 0.05f, 0.1f, 0.32f});
    // The flash covers the whole screen, so as a raycast target it would swallow touches meant for
    // the controls beneath.
    flash->GetComponent<Image>()->raycastTarget = false;
    ui.damageSprite = flash;
}

void Subtitles(Transform* o, UIManager& ui) {
    // Subtitles: the panel, its box, and the line on the box.
    GameObject* sub = GameObject::Create("Subtitle", o);
    // Made by hand instead of with Page, which would add a backdrop over the game while someone
    // talks.
    RectTransform::Of(sub)->Stretch();
    GameObject* box = Node("Box", sub->transform(), {0.5f, 0}, {0, 96}, {1000, 110});
    Panel(box, Color{0, 0, 0, 0.72f});
    Text* line = Label("Line", box->transform(), {0.5f, 0.5f}, {}, {960, 100}, "", 30, TextAnchor::MiddleCenter,
                       Color::FromBytes(255, 240, 150));
    // Text starts from 30 and shrinks as far as 18 to fit the 960 by 100 area, so lines of very
    // different length share one box.
    line->resizeTextForBestFit = true;
    line->resizeTextMinSize = 18;
    line->resizeTextMaxSize = 30;
    Label("Caller", sub->transform(), {0.5f, 0}, {-420, 168}, {200, 34}, "MARLOW", 24, TextAnchor::MiddleLeft, kNeon);
    sub->SetActive(false);
    // Only the root is stored, so from here the line is reached through the hierarchy, Box and
    // then Line. Renaming or reordering those nodes can break that.
    ui.subtitle = sub;
}

void LandingPanel(Transform* o, GameManager& gm, UIManager& ui) {
    // Landing: the title and how to play, until the player taps in.
    GameObject* landing = Page("LandingPanel", o, Color{0, 0, 0, 0.55f});
    // Undoes the hidden start that Page gives, making this the one page that is up when building
    // ends.
    landing->SetActive(true);
    GameObject* title = Node("LandingText", landing->transform(), {0.5f, 1}, {0, -110}, {900, 120});
    Label("Title", title->transform(), {0.5f, 0.5f}, {}, {900, 110}, "NEON HARBOR", 86, TextAnchor::MiddleCenter, kNeon);
    // The title has its own switch inside the panel: it shows only while both it and the landing
    // panel are active.
    title->SetActive(false);
    ui.landingText = title;
    Transform* howTo = Card(landing->transform(), "THE CITY IS YOURS", kCyan, 360);
    Label("Body", howTo, {0.5f, 0.5f}, {0, 10}, {560, 170},
          "Roam the streets. When the phone rings, answer it: Marlow has work.\n"
          "Left stick moves, right side looks. Civilians and cash drops pay.",
          22);
    ButtonNode("Play", howTo, {0.5f, 0}, {0, 60}, {240, 70}, "PLAY", kNeon, [&gm] { gm.FirstInstuctionPanelOff(); })
        ->GetComponent<Button>()
        ->preferredFocus = true;
    ui.landingInstructionPanel = landing;
}

void PauseScreen(Transform* o, UIManager& ui) {
    GameObject* pause = Page("PauseScreen", o, Color{0, 0, 0, 0.5f});
    Transform* pc = Card(pause->transform(), "PAUSED", kCyan, 460);
    // The rows step by 76 units and the buttons are 64 tall, leaving 12 between them. The last one
    // ends 400 below the top of the 460-unit card, so a fifth row needs a taller card.
    ButtonNode("Resume", pc, {0.5f, 1}, {0, -140}, {320, 64}, "RESUME", kNeon, [&ui] { ui.OnResume(); });
    ButtonNode("Restart", pc, {0.5f, 1}, {0, -216}, {320, 64}, "RESTART", kSecondary, [&ui] { ui.OnRestart(); });
    ButtonNode("Store", pc, {0.5f, 1}, {0, -292}, {320, 64}, "WARDROBE", kSecondary, [&ui] { ui.Store(); });
    ButtonNode("Menu", pc, {0.5f, 1}, {0, -368}, {320, 64}, "MAIN MENU", kSecondary, [&ui] { ui.GoToMainMenu(); });
    ui.pauseScreen = pause;
}

void WinScreen(Transform* o, GameManager& gm, UIManager& ui, timer* playTimer) {
    GameObject* win = Page("WinScreen", o, Color{0, 0, 0, 0.45f});
    Transform* wc = Card(win->transform(), "JOB DONE", Color::FromBytes(120, 255, 140), 470);
    Label("RewardCaption", wc, {0.5f, 1}, {-120, -130}, {200, 40}, "REWARD", 24, TextAnchor::MiddleLeft, kCyan);
    ui.cashRewardTxt = Label("Reward", wc, {0.5f, 1}, {110, -130}, {240, 44}, "$0", 36, TextAnchor::MiddleRight,
                             Color::FromBytes(120, 255, 140));
    Label("KillsCaption", wc, {0.5f, 1}, {-120, -180}, {200, 40}, "KILLS", 24, TextAnchor::MiddleLeft, kCyan);
    gm.FEnemyCount = Label("Kills", wc, {0.5f, 1}, {110, -180}, {240, 44}, "0", 32, TextAnchor::MiddleRight);
    Label("TimeCaption", wc, {0.5f, 1}, {-120, -230}, {200, 40}, "TIME", 24, TextAnchor::MiddleLeft, kCyan);
    playTimer->CTime = Label("Time", wc, {0.5f, 1}, {110, -230}, {240, 44}, "0.0", 32, TextAnchor::MiddleRight);
    // Continue shares its handler with the pause screen's Resume, so a change to OnResume affects
    // both screens.
    ButtonNode("Continue", wc, {0.5f, 0}, {-150, 110}, {260, 64}, "CONTINUE", kNeon, [&ui] { ui.OnResume(); });
    ButtonNode("Next", wc, {0.5f, 0}, {150, 110}, {260, 64}, "NEXT JOB", kSecondary, [&ui] { ui.NextLevel(); });
    ButtonNode("Store", wc, {0.5f, 0}, {0, 36}, {260, 56}, "WARDROBE", kSecondary, [&ui] { ui.Store(); });
    ui.gameWinScreen = win;
}

void LoseScreen(Transform* o, UIManager& ui, timer* playTimer) {
    GameObject* lose = Page("LoseScreen", o, Color{0.15f, 0, 0.02f, 0.55f});
    Transform* lc = Card(lose->transform(), "WASTED", kNeon, 400);
    Label("RewardCaption", lc, {0.5f, 1}, {-120, -130}, {200, 40}, "REWARD", 24, TextAnchor::MiddleLeft, kCyan);
    // A separate field from the win screen's cashRewardTxt; a reward written to one does not
    // appear on the other.
    ui.cashRewardTxt1 = Label("Reward", lc, {0.5f, 1}, {110, -130}, {240, 44}, "$0", 32, TextAnchor::MiddleRight);
    Label("TimeCaption", lc, {0.5f, 1}, {-120, -180}, {200, 40}, "TIME", 24, TextAnchor::MiddleLeft, kCyan);
    playTimer->FTime = Label("Time", lc, {0.5f, 1}, {110, -180}, {240, 44}, "0.0", 32, TextAnchor::MiddleRight);
    ButtonNode("Restart", lc, {0.5f, 0}, {-150, 70}, {260, 64}, "TRY AGAIN", kNeon, [&ui] { ui.OnRestart(); });
    ButtonNode("Menu", lc, {0.5f, 0}, {150, 70}, {260, 64}, "MAIN MENU", kSecondary, [&ui] { ui.GoToMainMenu(); });
    ui.gameLoseScreen = lose;
}

void ResetQuestion(Transform* o, UIManager& ui) {
    GameObject* reset = Page("ResetQuestion", o, Color{0, 0, 0, 0.55f});
    Transform* rc = Card(reset->transform(), "THE HARBOUR IS YOURS", Color::FromBytes(255, 210, 90), 380);
    Label("Question", rc, {0.5f, 0.5f}, {0, 20}, {560, 110},
          "Every job is done. Start the missions again from the first call?\nYour cash and wardrobe stay.", 24);
    // Both answers go to one handler, told apart by the flag: true starts the missions again,
    // false keeps roaming.
    ButtonNode("Yes", rc, {0.5f, 0}, {-140, 70}, {220, 64}, "START AGAIN", kNeon, [&ui] { ui.AfterGameDecision(true); });
    ButtonNode("No", rc, {0.5f, 0}, {140, 70}, {220, 64}, "KEEP ROAMING", kSecondary,
               [&ui] { ui.AfterGameDecision(false); });
    ui.resetGameDataDialog = reset;
}

void LoadingScreen(Transform* o, UIManager& ui) {
    // The backdrop's alpha is 1, so the game is fully hidden, unlike behind the other pages. There
    // is no button here, so code has to take the page down.
    GameObject* loading = Page("LoadingScreen", o, Color{0.02f, 0.01f, 0.05f, 1});
    Label("Loading", loading->transform(), {0.5f, 0.5f}, {}, {600, 80}, "LOADING...", 48, TextAnchor::MiddleCenter, kCyan);
    ui.loadingScreen = loading;
}

}  // namespace

// Meant to run once per pair of managers: another call would create a second HUD and Screens and
// point the managers at the new pieces, leaving the old ones in the scene.
void MissionHud::Build(GameManager& gm, UIManager& ui) {
    // ---- the head-up display ----
    GameObject* hud = GameObject::Create("HUD");
    gm.mainCanvas = hud->AddComponent<Canvas>();
    RectTransform::Of(hud);
    Transform* h = hud->transform();
    ControlPanel(hud, h, gm, ui);
    CashAndHealth(h, gm, ui);
    KillsAndPause(h, gm, ui);
    timer* playTimer = Clock(hud, h);
    Phone(h, ui);

    // ---- the screens over it (they stay up while the HUD is hidden) ----
    Transform* o = Screens();
    DamageFlash(o, ui);
    Subtitles(o, ui);
    LandingPanel(o, gm, ui);
    PauseScreen(o, ui);
    WinScreen(o, gm, ui, playTimer);
    LoseScreen(o, ui, playTimer);
    ResetQuestion(o, ui);
    LoadingScreen(o, ui);
}

}  // namespace nh
