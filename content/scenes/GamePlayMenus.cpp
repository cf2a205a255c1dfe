/*
 * Adds pausing, settings and a loading bar to a city that is already built. Small behaviours on
 * one "MenuGlue" object do the running work: two turn key presses or loss of focus into pause
 * calls on the UIManager, and two copy stored settings to the camera and the subtitles whenever
 * the settings' revision number changes. Wiring skips panels it does not find, so the HUD, the
 * camera rig and the music must be in place beforehand. The "GamePlay" scene is the same city with
 * a delayed mission check on top.
 */
#include "content/scenes/GamePlayMenus.hpp"

#include "content/scenes/GamePlay3Scene.hpp"
#include "content/scenes/MenuKit.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/scenes/SettingsPanel.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UINavigation.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/menus/GameSettings.hpp"
#include "game/menus/LoadingBar.hpp"
#include "game/menus/SettingsScreen.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/menus/SoundSwitch.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "packages/driving/PlayerCamera.hpp"

namespace nh {

namespace {

using namespace MenuKit;

// Looks at the object's own flag only: a panel left active under a hidden parent still counts as
// shown.
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

// The world can be paused: it runs, nothing covers it, and no result or load is under way.
bool CanPause(const GameManager& gm, const UIManager& ui) {
    return !gm.gamePaused && !gm.gameOver && !Shown(ui.landingInstructionPanel) && !Shown(ui.loadingScreen) &&
           !Shown(ui.pauseScreen);
}

// Escape or the pad's Start pauses; Start again continues. Escape on the pause screen is the
// screen's own back action.
class PauseKey : public Behaviour {
public:
    void Update() override {
        // "Resume" matters only in a frame where "Pause" is pressed too. Start therefore has to
        // trigger both actions to continue the game, while a key bound to "Pause" alone can only
        // pause.
        const bool start = Input::GetButtonDown("Resume");
        if (!Input::GetButtonDown("Pause"))
            return;
        // A press the interface has already used as "back" is not used twice. Without this, Escape
        // on the pause screen would resume the game and then pause it again in the same frame.
        if (Engine::Get().System<UISystem>().navigation().lastCancelFrame() == Time::frameCount)
            return;
        GameManager* gm = GameManager::instance;
        UIManager* ui = UIManager::instance;
        if (!gm || !ui)
            return;
        if (CanPause(*gm, *ui)) {
            ui->OnPause();
        } else if (start && gm->gamePaused && Shown(ui->pauseScreen) && settingsClosed()) {
            ui->OnResume();
        }
    }
    Ref<GameObject> settings;

private:
    // A scene without a settings panel counts as closed, so Start can still resume there.
    bool settingsClosed() const { return !settings || !settings->activeSelf(); }
};

// Pauses when the application is suspended, if the player's settings ask for it. Coming back does
// not resume: the pause screen stays until the player continues.
class FocusPause : public Behaviour {
public:
    void OnApplicationPause(bool paused) override {
        if (!paused || !GameSettings::PauseOnFocusLoss())
            return;
        GameManager* gm = GameManager::instance;
        UIManager* ui = UIManager::instance;
        if (gm && ui && CanPause(*gm, *ui))
            ui->OnPause();
    }
};

// Applies the player's look speed and invert-Y to the follow camera whenever they change.
class LookSettings : public Behaviour {
public:
    Ref<PlayerCamera> camera;
    void Start() override {
        if (!camera)
            return;
        // The camera's original speeds are kept as the base for every later change, so percentages
        // do not pile up. With a base of 2, a setting of 150 gives 3, and a later 50 gives 1 and
        // not 1.5.
        mouse_ = camera->mouseSensitivity;
        touch_ = camera->touchSensitivity;
        Apply();
    }
    void Update() override {
        if (seen_ != GameSettings::revision())
            Apply();
    }

private:
    void Apply() {
        // Noted before the camera is checked, so that a missing camera does not bring Update back
        // here every frame.
        seen_ = GameSettings::revision();
        if (!camera)
            return;
        const float k = float(GameSettings::LookSensitivity()) / 100;
        camera->mouseSensitivity = mouse_ * k;
        camera->touchSensitivity = touch_ * k;
        camera->invertY = GameSettings::InvertY();
    }
    float mouse_ = 0, touch_ = 0;
    int seen_ = -1;
};

// The subtitle panel follows the size and backdrop settings.
class SubtitleStyle : public Behaviour {
public:
    Ref<Text> line;
    Ref<Image> box;
    void Start() override {
        // The base size is the best-fit maximum when one is set, otherwise the plain font size. It
        // is read once, before the first scaling, so changes do not compound.
        if (line)
            base_ = line->resizeTextMaxSize > 0 ? line->resizeTextMaxSize : line->fontSize;
        Apply();
    }
    void Update() override {
        if (seen_ != GameSettings::revision())
            Apply();
    }

private:
    void Apply() {
        seen_ = GameSettings::revision();
        const float k = float(GameSettings::SubtitleSize()) / 100;
        if (line) {
            // Both sizes are set, so the result holds with best fit on or off. Fractions are cut:
            // a base of 30 at 125 percent gives 37.
            line->resizeTextMaxSize = int(float(base_) * k);
            line->fontSize = int(float(base_) * k);
        }
        // Only the alpha changes and the panel keeps its colour; a setting of 60 gives 0.6.
        if (box)
            box->color.a = float(GameSettings::SubtitleBackground()) / 100;
    }
    int base_ = 30;
    int seen_ = -1;
};

// "GamePlay": the phone rings with the chosen chapter as soon as the player is in the city.
class ChapterCall : public Behaviour {
public:
    float delay = 2;
    void Update() override {
        GameManager* gm = GameManager::instance;
        UIManager* ui = UIManager::instance;
        // The countdown stands still while the landing panel is up, the game is paused or no
        // player is active, so the delay is counted in playable time.
        if (!gm || !ui || !gm->activePlayer || Shown(ui->landingInstructionPanel) || gm->gamePaused)
            return;
        if ((delay -= Time::deltaTime) > 0)
            return;
        // If a level is already running or the game is over, the check is skipped. Either way the
        // behaviour then disables itself, so it acts at most once.
        if (!gm->activeLevel && !gm->gameOver)
            gm->RecheckForTheMission();
        SetEnabled(false);
    }
};

Transform* FirstChild(const Ref<GameObject>& go) {
    return go && !go->transform()->children().empty() ? go->transform()->GetChild(0) : nullptr;
}

}  // namespace

// The button and cancel handlers made here hold the UIManager by reference, so it must live as
// long as the pause screen does.
void GamePlayMenus::Wire(GameManager& gm, UIManager& ui) {
    // Arrows and pad move the player here; the HUD's buttons keep to touch and mouse.
    if (gm.mainCanvas)
        gm.mainCanvas->navigable = false;

    GameObject* sound = GameObject::Create("Sound");
    sound->AddComponent<SoundSwitch>();
    auto* set = GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();
    set->Music = ui.GamePlay_Bg;
    set->Sound = sound;

    GameObject* glue = GameObject::Create("MenuGlue");
    auto* pauseKey = glue->AddComponent<PauseKey>();
    glue->AddComponent<FocusPause>();
    if (gm.CamersScript)
        if (auto* cam = gm.CamersScript->GetComponent<PlayerCamera>())
            glue->AddComponent<LookSettings>()->camera = cam;
    if (Transform* box = FirstChild(ui.subtitle)) {
        auto* style = glue->AddComponent<SubtitleStyle>();
        style->box = box->gameObject()->GetComponent<Image>();
        if (!box->children().empty())
            style->line = box->GetChild(0)->gameObject()->GetComponent<Text>();
    }

    // The pause screen gains a way into the settings; closing them shows the pause card again.
    if (Transform* card = FirstChild(ui.pauseScreen)) {
        auto* rt = card->gameObject()->GetComponent<RectTransform>();
        // The card grows by 80 to make room for the Settings button, which is 64 high.
        if (rt)
            rt->sizeDelta.y += 80;
        SettingsScreen* settings = SettingsPanel::Build(ui.pauseScreen->transform()->parent(),
                                                        card->gameObject(), ui.GamePlay_Bg.get(), sound);
        MakeButton("Settings", card, {0.5f, 1}, {0, -444}, {320, 64}, "SETTINGS", kSecondary,
                   [settings, &ui] {
                       if (ui.myAudio && ui.clickSound)
                           ui.myAudio->PlayOneShot(ui.clickSound);
                       settings->Open();
                   });
        // Lets PauseKey see whether the settings are open, so that Start does not resume the game
        // underneath them.
        pauseKey->settings = settings->gameObject();
        // Settings closing must also put back any on-screen layout the editor changed.
        settings->refreshers.push_back([] { Engine::Get().System<UISystem>().LoadSettings(); });
        // The back action on the pause screen continues the game; PauseKey ignores the same press
        // by comparing the frame of the last cancel.
        ui.pauseScreen->AddComponent<NavigationCancel>()->onCancel.AddListener([&ui] { ui.OnResume(); });
    }

    // The loading screen's bar follows the load.
    if (ui.loadingScreen) {
        Transform* l = ui.loadingScreen->transform();
        GameObject* track = Node("Bar", l, {0.5f, 0.5f}, {0, -70}, {640, 26});
        Panel(track, Color{1, 1, 1, 0.12f}, 10);
        GameObject* fillGo = Node("Fill", track->transform(), {0.5f, 0.5f}, {}, {640, 26});
        RectTransform::Of(fillGo)->Stretch(4);
        auto* fill = fillGo->AddComponent<Image>();
        // A filled image is revealed from one side by its fill amount, so the bar can grow without
        // being resized.
        fill->type = ImageType::Filled;
        fill->fillMethod = FillMethod::Horizontal;
        fill->color = kNeon;
        ui.loadingScreen->AddComponent<LoadingBar>()->fill = fill;
    }
}

namespace {

// The chapter call is added here and not in the shared build, so the plain "GamePlay3" scene opens
// without it.
void BuildGamePlay(Scene& scene) {
    GamePlay3Scene::Build(scene);
    GameObject::Create("ChapterCall")->AddComponent<ChapterCall>();
}

SceneRegistration reg("GamePlay", &BuildGamePlay);

}  // namespace

}  // namespace nh
