/*
 * Builds in code the smallest scene the mission tests can be played in: managers, camera rig,
 * player, HUD, screens and ten missions. Small helpers create the animator graph and UI pieces,
 * and Build wires the results into the public fields of GameManager, UIManager and timer. The
 * managers come first because later button callbacks hold pointers to them. Sounds are silent
 * clips of known length, so the tests can check timing against them. Names and child order matter,
 * since the tests look objects up by both.
 */
#include "tests/game/missions/MissionWorld.hpp"

#include <memory>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameLayers.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/LevelStats.hpp"
#include "game/missions/UIManager.hpp"
#include "game/missions/timer.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/driving/PlayerCamera.hpp"

namespace nh::testing {

namespace {

// The static is filled by a lambda on the first call, so later scene loads share one graph. Layer
// order matters: Base Layer is 0 and the loop adds 1 to 3, making PhoneCall the layer 3 whose
// weight the call test expects to be 1 during a call and 0 afterwards. The death test looks for
// the state name "Death" on layer 0.
std::shared_ptr<const AnimatorController> PlayerGraph() {
    static auto graph = [] {
        auto c = std::make_shared<AnimatorController>("TestPlayer");
        c->AddTrigger("Death").AddBool("AttendCall");
        auto& base = c->AddLayer("Base Layer");
        base.stateMachine.AddState("Grounded");
        base.stateMachine.AddState("Death");
        base.stateMachine.AddAnyStateTransition("Death", 0.05f).If("Death");
        for (const char* name : {"Melee", "Shooting", "PhoneCall"}) c->AddLayer(name, 0).stateMachine.AddState("Empty");
        return c;
    }();
    return graph;
}

GameObject* Ui(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Of(go)->SetAnchor(anchor, pos, size);
    return go;
}

Text* Label(const char* name, Transform* parent, Vector2 anchor, Vector2 pos) {
    return Ui(name, parent, anchor, pos, {300, 40})->AddComponent<Text>();
}

// The Image gives the button a graphic over its 160 by 60 area, and the tests click at the centre
// of that area.
GameObject* ButtonAt(const char* name, Transform* parent, Vector2 anchor, Vector2 pos,
                     std::function<void()> onClick) {
    GameObject* go = Ui(name, parent, anchor, pos, {160, 60});
    go->AddComponent<Image>();
    go->AddComponent<Button>()->onClick.AddListener(std::move(onClick));
    return go;
}

// Returns a full-size panel that starts hidden. Callers can still add children to it, and one that
// must be visible from the start has to be switched on afterwards.
GameObject* Screen(const char* name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Of(go)->Stretch();
    go->SetActive(false);
    return go;
}

}  // namespace

void MissionWorld::Build(Scene&) {
    GameObject* root = GameObject::Create("GameManager");
    auto* gm = root->AddComponent<GameManager>();
    auto* ui = root->AddComponent<UIManager>();
    ui->myAudio = root->AddComponent<AudioSource>();
    ui->myAudio->playOnAwake = false;
    ui->myAudio->group = AudioGroup::Speech;
    ui->clickSound = AudioClip::Silent("click", 0.05f);
    gm->uiManRef = ui;

    // Camera rig.
    GameObject* rig = GameObject::Create("Cameras");
    Camera* cam = rig->AddComponent<Camera>();
    cam->SetEnabled(false);
    rig->AddComponent<PlayerCamera>();
    gm->CamersScript = rig;

    // Player.
    GameObject* players = GameObject::Create("Players");
    gm->mainPlayers = players->transform();
    GameObject* player = GameObject::Create("Player", players->transform());
    player->tag = "Player";
    player->AddComponent<Rigidbody>()->isKinematic = true;
    auto* anim = player->AddComponent<Animator>(PlayerGraph());
    auto* pc = player->AddComponent<PlayerController>();
    pc->anim = anim;
    GameObject* phone = GameObject::Create("Phone", player->transform());
    phone->SetActive(false);
    pc->mobilePhone = phone;
    // Only the piece whose index equals `shown` starts active. With count 5 and shown 0, Shirt0 is
    // on and Shirt1 to Shirt4 are off; -1 matches no index, so masks, hats and glasses all start
    // hidden.
    auto outfit = [&](std::vector<Ref<GameObject>>& list, const char* name, int count, int shown) {
        for (int i = 0; i < count; ++i) {
            GameObject* piece = GameObject::Create(std::string(name) + std::to_string(i), player->transform());
            piece->SetActive(i == shown);
            list.push_back(piece);
        }
    };
    outfit(gm->_PlayerShirts, "Shirt", 5, 0);
    outfit(gm->_PlayerPent, "Pent", 5, 0);
    outfit(gm->_PlayerFace, "Face", 3, 0);
    outfit(gm->_PlayerMask, "Mask", 6, -1);
    outfit(gm->_PlayerHat, "Hat", 3, -1);
    outfit(gm->_PlayerGlasses, "Glasses", 3, -1);
    // Switched off once fully assembled; the tests expect it to be the manager's activePlayer 0.3
    // s after the first frame.
    player->SetActive(false);

    // Background music, off until the landing panel is dismissed.
    GameObject* music = GameObject::Create("GamePlay_Bg");
    auto* musicSource = music->AddComponent<AudioSource>();
    musicSource->clip = AudioClip::Silent("music", 4);
    musicSource->group = AudioGroup::Music;
    musicSource->loop = true;
    music->SetActive(false);
    ui->GamePlay_Bg = music;

    // HUD.
    GameObject* hud = GameObject::Create("HUD");
    gm->mainCanvas = hud->AddComponent<Canvas>();
    ui->cashTextBox = Label("Cash", hud->transform(), {0, 1}, {160, -30});
    GameObject* health = Ui("Health", hud->transform(), {0, 1}, {160, -70}, {200, 20});
    auto* slider = health->AddComponent<Slider>();
    // The maximum is set before the value, so 100 is already in range when it is assigned.
    slider->maxValue = 100;
    slider->SetValue(100);
    gm->healthSlider = slider;
    gm->CEnemyCount = Label("Kills", hud->transform(), {1, 1}, {-160, -30});
    GameObject* phoneBtn = ButtonAt("PhoneButton", hud->transform(), {1, 0.5f}, {-100, 0}, [ui] { ui->AttendCall(); });
    auto* ring = phoneBtn->AddComponent<AudioSource>();
    ring->clip = AudioClip::Silent("ring", 1.5f);
    // The clip lasts 1.5 s but a call rings for 8 s, so it has to loop. The tests count the phone
    // as ringing only when the button is active and this source is enabled; both start off.
    ring->loop = true;
    ring->SetEnabled(false);
    phoneBtn->SetActive(false);
    ui->mobilePhoneBtn = phoneBtn;
    ui->shootingControlsBtn = Ui("ShootingControls", hud->transform(), {1, 0}, {-100, 100}, {100, 100});
    auto* clock = hud->AddComponent<timer>();
    clock->time = Label("Time", hud->transform(), {0.5f, 1}, {0, -30});

    // Screens over the HUD.
    GameObject* screens = GameObject::Create("Screens");
    // A canvas separate from the HUD's, so the landing panel and subtitles can show while
    // mainCanvas is hidden, as the call test requires.
    screens->AddComponent<Canvas>()->sortingOrder = 10;
    GameObject* flash = Screen("DamageFlash", screens->transform());
    // The flash covers the full screen, so it must not catch clicks meant for the controls
    // beneath.
    flash->AddComponent<Image>()->raycastTarget = false;
    ui->damageSprite = flash;
    ui->pauseScreen = Screen("Pause", screens->transform());
    GameObject* win = Screen("Win", screens->transform());
    ui->cashRewardTxt = Label("Reward", win->transform(), {0.5f, 0.5f}, {0, 60});
    gm->FEnemyCount = Label("Kills", win->transform(), {0.5f, 0.5f}, {0, 20});
    clock->CTime = Label("Time", win->transform(), {0.5f, 0.5f}, {0, -20});
    ui->gameWinScreen = win;
    GameObject* lose = Screen("Lose", screens->transform());
    ui->cashRewardTxt1 = Label("Reward", lose->transform(), {0.5f, 0.5f}, {0, 60});
    clock->FTime = Label("Time", lose->transform(), {0.5f, 0.5f}, {0, -20});
    ui->gameLoseScreen = lose;
    GameObject* reset = Screen("ResetQuestion", screens->transform());
    // The restart test finds this button by the name "Yes". At 160 wide and centred on -100 and
    // 100, the two buttons span -180 to -20 and 20 to 180, so a click at either centre hits just
    // one.
    ButtonAt("Yes", reset->transform(), {0.5f, 0.5f}, {-100, 0}, [ui] { ui->AfterGameDecision(true); });
    ButtonAt("No", reset->transform(), {0.5f, 0.5f}, {100, 0}, [ui] { ui->AfterGameDecision(false); });
    ui->resetGameDataDialog = reset;
    ui->loadingScreen = Screen("Loading", screens->transform());
    GameObject* sub = Screen("Subtitle", screens->transform());
    GameObject* box = Ui("Box", sub->transform(), {0.5f, 0}, {0, 80}, {900, 90});
    Label("Line", box->transform(), {0.5f, 0.5f}, {0, 0});
    ui->subtitle = sub;
    ui->landingText = Screen("LandingText", screens->transform());
    GameObject* landing = Screen("Landing", screens->transform());
    landing->SetActive(true);
    ButtonAt("Ok", landing->transform(), {0.5f, 0.5f}, {0, -100}, [gm] { gm->FirstInstuctionPanelOff(); });
    ui->landingInstructionPanel = landing;

    // Ten missions, each with an object in every objective slot its rules use, and its own call lines.
    GameObject* levels = GameObject::Create("Levels");
    gm->mainLevels = levels->transform();
    // The child index is the mission number: tests fetch mission n with GetChild(n), so nothing
    // else may be parented to Levels ahead of these.
    for (int n = 0; n < 10; ++n) {
        GameObject* mission = GameObject::Create("Mission" + std::to_string(n), levels->transform());
        auto* stats = mission->AddComponent<LevelStats>();
        // Each mission pays a different amount, 1300 for mission 3 for example, so a payout taken
        // from the wrong mission shows up in the cash checks.
        stats->cashReward = 1000 + 100 * n;
        for (ObjectiveSlot slot : ObjectiveSlots(n)) {
            GameObject* obj = GameObject::Create(slot.name, mission->transform());
            obj->SetActive(false);
            stats->SetObjective(slot, obj);
        }
        // Gives 2, 3 or 4 lines. Mission 3, used by the call test, gets 2, the fewest that test
        // accepts.
        const int lines = 2 + n % 3;
        for (int l = 0; l < lines; ++l) {
            // Lengths grow by line, 0.8 s then 1.3 s and so on, so each subtitle's time on screen
            // can be matched to its own clip. The texts must differ too, because the test
            // recognises a line by its string.
            stats->voiceOver.push_back(AudioClip::Silent("line", 0.8f + 0.5f * float(l)));
            stats->subtitles.push_back("Mission " + std::to_string(n) + " line " + std::to_string(l));
        }
        // One enemy is enough whatever the kill threshold, as the tests report kills to the
        // manager directly.
        GameObject* enemy = GameObject::Create("Enemy", mission->transform());
        enemy->layer = GameLayers::Enemies;
        stats->Enemies.push_back(enemy);
        // Missions start switched off; the call test expects its mission to stay inactive until
        // the last line has played.
        mission->SetActive(false);
    }
}

}  // namespace nh::testing
