#include "content/scenes/GamePlay3Guidance.hpp"

#include <algorithm>

#include "content/city/City.hpp"
#include "content/missions/HudKit.hpp"
#include "content/missions/MissionGuidance.hpp"
#include "content/scenes/GamePlay3Scene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/effects/AutoTyper.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "packages/minimap/MapIconGraphic.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"

namespace nh {

using HudKit::Label;
using HudKit::Panel;

namespace {

bool Up(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

// The pointer in play: with keys and a mouse the mouse is captured for looking while the city
// is played, and given back over every panel; after a touch it is never captured. The
// ringing phone is answered by its key too, and its hint names the key.
class PlayPointer : public Behaviour {
public:
    Ref<Text> phoneHint;

    void Update() override {
        // The same device the HUD shows its controls for.
        touch_ = Input::lastDevice() == InputDevice::Touch;
        GameManager* gm = GameManager::instance;
        UIManager* ui = UIManager::instance;
        if (!gm || !ui) {
            Input::SetCursorLocked(false);
            return;
        }
        const bool panel = Up(ui->landingInstructionPanel) || Up(ui->pauseScreen) || Up(ui->gameWinScreen) ||
                           Up(ui->gameLoseScreen) || Up(ui->resetGameDataDialog) || Up(ui->loadingScreen);
        const bool playing = gm->activePlayer && !gm->gamePaused && Time::timeScale > 0 && !panel;
        Input::SetCursorLocked(playing && !touch_);
        const bool ringing = Up(ui->mobilePhoneBtn) && !ui->callInProgress;
        if (ringing && playing && VirtualInput::GetButtonDown("AnswerCall"))
            ui->AttendCall();
        if (Text* hint = phoneHint.get()) {
            const char* want = touch_ ? "Incoming call" : "Incoming call: press T";
            if (hint->text != want)
                hint->text = want;
        }
        if (Text* body = landingBody.get()) {
            // While the text is typed out it belongs to the typer (set for the device at the
            // start); swapping it mid-way left the typer's next letter after the whole text.
            const char* want = touch_ ? kTouchHelp : kKeysHelp;
            const bool whole = body->text == kTouchHelp || body->text == kKeysHelp;
            if (whole && body->text != want)
                body->text = want;
        }
        // The mini-map is part of the HUD: it goes with it, and never shows over a panel's dimming.
        if (MiniMapCanvas* map = gm->miniMapCanvas.get())
            if (Canvas* c = map->gameObject()->GetComponent<Canvas>()) {
                const bool show = gm->mainCanvas && gm->mainCanvas->isActiveAndEnabled() && !panel;
                if (c->enabled() != show)
                    c->SetEnabled(show);
            }
        Layout(*gm);
    }

    static constexpr const char* kTouchHelp =
        "Roam the streets. When the phone rings, answer it: Marlow has work.\n"
        "Left stick moves, right side looks. Civilians and cash drops pay.";
    static constexpr const char* kKeysHelp =
        "Roam the streets. When the phone rings, press T: Marlow has work.\n"
        "W A S D move, the mouse looks, Shift sprints. Civilians and cash drops pay.";
    Ref<Text> landingBody;
    Ref<RectTransform> clock, objective, kills, pause, weapon;

    // Portrait screens are too narrow for the clock and the objective in the top row: the clock
    // goes a row down, the objective under the mini-map.
    void Layout(GameManager& gm) {
        const float k = gm.mainCanvas ? std::max(1e-3f, gm.mainCanvas->scaleFactor()) : 1.0f;
        const Rect screen = Canvas::ScreenPixelRect();
        const float width = screen.width / k;
        const bool portrait = screen.height > screen.width;
        if (RectTransform* c = clock.get()) {
            // Under the top row, between the health bar and the vehicle's buttons on the right.
            const Vector2 anchor{0.5f, 1};
            // Its left edge clear of the health bar's right end (x 280 from the left).
            const float clearOfHealth = 290 + c->sizeDelta.x / 2 - width / 2;
            const Vector2 pos = portrait ? Vector2{std::max(30.0f, clearOfHealth), -100} : Vector2{0, -36};
            if (!(c->anchorMin == anchor) || !(c->anchoredPosition == pos))
                c->SetAnchor(anchor, pos, c->sizeDelta);
        }
        // The gun's panel sits under the kill count; in portrait the clock has that row, so it goes one lower.
        if (RectTransform* w = weapon.get()) {
            const Vector2 pos{-170, portrait ? -172.0f : -118.0f};
            if (!(w->anchoredPosition == pos)) w->SetAnchor(w->anchorMin, pos, w->sizeDelta);
        }
        // The pause button grows to a thumb's size on touch screens: the kill count keeps clear of it.
        if (RectTransform* kc = kills.get(); kc && pause.get()) {
            const RectTransform* p = pause.get();
            const float pauseLeft = p->anchoredPosition.x - p->sizeDelta.x / 2;
            const Vector2 pos{std::min(-250.0f, pauseLeft - 10 - kc->sizeDelta.x / 2), kc->anchoredPosition.y};
            if (!(kc->anchoredPosition == pos)) kc->SetAnchor(kc->anchorMin, pos, kc->sizeDelta);
        }
        if (RectTransform* o = objective.get()) {
            const float mapBottom =
                gm.miniMapCanvas ? gm.miniMapCanvas->margin.y + gm.miniMapCanvas->size : 330;
            const Vector2 pos = portrait ? Vector2{0, -(mapBottom + 36)} : Vector2{0, -86};
            const Vector2 size{std::min(620.0f, width - 40), 40};
            if (!(o->anchoredPosition == pos) || !(o->sizeDelta == size))
                o->SetAnchor({0.5f, 1}, pos, size);
        }
    }
    void OnDestroy() override { Input::SetCursorLocked(false); }

private:
    bool touch_ = Input::touchFirst();
};

// For screenshots: taps in from the landing panel and switches mission `mission` on, as the
// end of its call does, so the guidance shows at once.
class GuidanceDemo : public Behaviour {
public:
    int mission = 0;
    void Start() override { StartRoutine(Play()); }

private:
    Routine Play() {
        co_await WaitForSeconds(0.3f);
        GameManager* gm = GameManager::instance;
        UIManager* ui = UIManager::instance;
        if (!gm || !ui)
            co_return;
        if (ui->landingInstructionPanel)
            if (auto* play = ui->landingInstructionPanel->GetComponentInChildren<Button>())
                play->onClick.Invoke();
        co_await WaitForSeconds(0.3f);
        gm->SetLevelData(mission);
        gm->StartLevel();
    }
};

SceneRegistration regDemo("GamePlay3GuidanceDemo", [](Scene& s) {
    GamePlay3Scene::Build(s);
    GameObject::Create("GuidanceDemo")->AddComponent<GuidanceDemo>();
});

}  // namespace

void GamePlay3Guidance::Wire(GameManager& gm, const City& city) {
    GameObject* go = GameObject::Create("MissionGuidance");
    auto* guide = go->AddComponent<MissionGuidance>();
    for (const Junction& j : city.layout.junctions) guide->roads.junctions.push_back(j.position);
    for (const RoadSegment& s : city.layout.segments) guide->roads.roads.push_back({s.from, s.to});
    guide->miniMap = gm.miniMapCanvas;
    auto* pointer = go->AddComponent<PlayPointer>();
    if (UIManager* ui = gm.uiManRef.get(); ui && ui->mobilePhoneBtn)
        for (Transform* c : ui->mobilePhoneBtn->transform()->children())
            if (c->gameObject()->name == "Hint")
                pointer->phoneHint = c->gameObject()->GetComponent<Text>();
    if (UIManager* ui = gm.uiManRef.get(); ui && ui->landingInstructionPanel)
        for (Text* t : ui->landingInstructionPanel->GetComponentsInChildren<Text>(true))
            if (t->gameObject()->name == "Body") {
                pointer->landingBody = t;
                if (auto* typer = t->gameObject()->GetComponent<AutoTyper>())
                    typer->text = Input::touchFirst() ? PlayPointer::kTouchHelp : PlayPointer::kKeysHelp;
            }
    if (gm.mainCanvas)
        for (Transform* c : gm.mainCanvas->transform()->children()) {
            if (c->gameObject()->name == "Clock")
                pointer->clock = RectTransform::Of(c->gameObject());
            else if (c->gameObject()->name == "Kills")
                pointer->kills = RectTransform::Of(c->gameObject());
            else if (c->gameObject()->name == "Pause")
                pointer->pause = RectTransform::Of(c->gameObject());
            else if (c->gameObject()->name == "FightHud")
                for (Transform* f : c->children())
                    if (f->gameObject()->name == "Weapon") pointer->weapon = RectTransform::Of(f->gameObject());
        }
    if (!gm.mainCanvas)
        return;
    Transform* hud = gm.mainCanvas->transform();

    // The objective: one line under the clock, hidden while no mission runs.
    GameObject* line = HudKit::Node("Objective", hud, {0.5f, 1}, {0, -86}, {620, 40});
    Panel(line, Color{0.04f, 0.03f, 0.08f, 0.7f}, 14);
    Text* text = Label("Text", line->transform(), {0.5f, 0.5f}, {}, {600, 36}, "", 24,
                       TextAnchor::MiddleCenter, Color::FromBytes(255, 225, 90));
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 16;
    text->resizeTextMaxSize = 24;
    line->SetActive(false);
    // The text is what changes; the panel comes and goes with it.
    guide->objectiveText = text;
    guide->objectiveBox = line;
    pointer->objective = RectTransform::Of(line);
    line->GetComponent<Image>()->raycastTarget = false;

    // The marker over the target: drawn on the HUD, so buildings never hide it.
    GameObject* marker = HudKit::Node("TargetMarker", hud, {0, 0}, {0, 0}, {34, 34});
    auto* icon = marker->AddComponent<MapIconGraphic>();
    icon->icon = MapIcon::MissionTarget;
    icon->color = Color{1, 0.85f, 0.1f, 1};
    icon->raycastTarget = false;
    Text* distance = Label("Distance", marker->transform(), {0.5f, 0}, {0, -16}, {140, 28}, "", 20,
                           TextAnchor::MiddleCenter, Color::FromBytes(255, 235, 150));
    distance->raycastTarget = false;
    marker->SetActive(false);
    guide->worldMarker = RectTransform::Of(marker);
    guide->markerIcon = icon;
    guide->distanceText = distance;
    // The marker sits low in the HUD's order, under its buttons.
    marker->transform()->SetSiblingIndex(0);
}

}  // namespace nh
