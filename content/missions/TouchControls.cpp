#include "content/missions/TouchControls.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/missions/HudKit.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "game/menus/GameSettings.hpp"
#include "game/missions/GameManager.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"

namespace nh {

namespace {

// The panels that only a finger works: they go into the touch canvas.
constexpr const char* kTouchPanels[] = {"OnFootControls", "DrivingControls", "HeliControls", "TankControls",
                                        "FlightControls"};
// Buttons on the HUD itself that every device uses.
constexpr const char* kHudButtons[] = {"Pause", "MobilePhone", "GetInVehicle"};

// Heights, HUD units: the top rows (clock, objective; in portrait the mini-map too) and the
// tallest cluster of each arrangement.
constexpr float kLandscapeTop = 130, kPortraitTop = 400;
constexpr float kLandscapeClusterHeight = 490, kPortraitClusterHeight = 470;

using Spot = TouchControls::Spot;
// Portrait screens are too narrow for the landscape clusters once a control is a thumb wide:
// the stick keeps the bottom-left corner and the buttons climb the right side in two columns.
// Units of the touch canvas; anchors stay as authored.
const std::map<std::string, Spot>& PortraitSpots() {
    static const std::map<std::string, Spot> spots = {
        {"MoveZone", {{0, 0}, {250, 250}}},
        {"OnFootControls/Base", {{135, 130}, {190, 190}}},
        {"Punch", {{-78, 80}, {140, 140}}},
        {"Jump", {{-65, 225}, {105, 105}}},
        {"Kick", {{-65, 345}, {105, 105}}},
        {"RollJump", {{-180, 300}, {90, 90}}},
        {"Sprint", {{-290, 300}, {84, 84}}},
        {"FlyControlMode", {{-290, 410}, {84, 84}}},
        {"ShowShootingMode", {{-180, 420}, {90, 90}}},
        {"FireBullet", {{-78, 82}, {150, 150}}},
        {"SwitchWeapon", {{-65, 345}, {96, 96}}},
        // Flight's climb and dive, at the left edge beside the sprint and fly buttons.
        {"FlyUp", {{-375, 410}, {84, 84}}},
        {"FlyDown", {{-375, 300}, {84, 84}}},
        {"SteerLeft", {{75, 85}, {140, 140}}},
        {"SteerRight", {{225, 85}, {140, 140}}},
        {"VehicleFire", {{-62, 85}, {110, 110}}},
        {"BrakeReverse", {{-225, 245}, {140, 120}}},
        {"Accelerate", {{-75, 265}, {140, 160}}},
        {"HandBrake", {{-225, 365}, {140, 84}}},
        {"Shift", {{-75, 400}, {140, 84}}},
        // Under the pause button and the clock (which on a 20:9 phone reaches this far right),
        // clear of the mini-map on the left.
        {"GetOut", {{-104, -165}, {188, 84}}},
        {"CameraSwitch", {{-104, -257}, {188, 84}}},
        // The helicopter: the stick and the rockets along the bottom, the turns and the gun
        // above them, climb and descend on top of the left column.
        {"HeliStick", {{125, 125}, {250, 250}}},
        {"HeliRockets", {{-80, 90}, {140, 140}}},
        {"HeliTurnLeft", {{60, 300}, {96, 96}}},
        {"HeliTurnRight", {{170, 300}, {96, 96}}},
        {"HeliGun", {{-80, 240}, {120, 120}}},
        {"HeliDescend", {{-358, 415}, {96, 96}}},
        {"HeliLift", {{-248, 415}, {96, 96}}},
        {"HeliGetOut", {{-104, -165}, {188, 84}}},
        {"HeliCamera", {{-104, -257}, {188, 84}}},
        // The read-outs in three short lines under the camera plate, clear of the gun below; the
        // right column stays narrower than the gap to the lift. The landing hint just above the
        // lift, under the mini-map.
        {"HeliReadout", {{-103, -355}, {176, 100}, {1, 1}}},
        {"HeliControls/Ammo", {{0, 33}, {166, 30}}},
        {"HeliControls/Engine", {{0, 0}, {166, 30}}},
        {"HeliControls/Height", {{0, -33}, {166, 30}}},
        {"HeliLandFirst", {{105, 484}, {180, 30}, {0, 0}}},
    };
    return spots;
}

// The vehicles' top-right plates, a thumb tall, side by side under the top row so that they
// clear each other, the pause button and the fire button below.
const std::map<std::string, Vector2>& LandscapeMoves() {
    static const std::map<std::string, Vector2> moves = {
        {"GetOut", {-130, -145}},     {"CameraSwitch", {-345, -145}}, {"HeliGetOut", {-130, -145}},
        {"HeliCamera", {-345, -145}}, {"TankGetOut", {-130, -145}},   {"TankCamera", {-345, -145}},
    };
    return moves;
}

// The portrait spot of `name` in the panel `panel`, or null.
const Spot* PortraitSpot(const std::string& panel, const std::string& name) {
    const auto& spots = PortraitSpots();
    if (auto it = spots.find(panel + "/" + name); it != spots.end()) return &it->second;
    if (auto it = spots.find(name); it != spots.end()) return &it->second;
    return nullptr;
}

bool IsControl(GameObject* go) {
    return go->GetComponent<Button>() || go->GetComponent<EventTrigger>() || go->GetComponent<VirtualButton>();
}

// After a control's size changed from `old`: the ring drawn at its size follows, and its
// captions keep their place relative to its height.
void Refit(RectTransform* rt, Vector2 old) {
    const Vector2 now = rt->sizeDelta;
    for (Transform* c : rt->transform()->children()) {
        auto* child = c->gameObject()->GetComponent<RectTransform>();
        if (!child) continue;
        if (child->sizeDelta == old) child->sizeDelta = now;
        else if (c->gameObject()->name == "Caption" && old.y > 0) child->anchoredPosition.y *= now.y / old.y;
    }
}

// Grows a control (and the ring drawn at its size) to at least `min` units on each side.
void Grow(RectTransform* rt, float min) {
    const Vector2 old = rt->sizeDelta;
    const Vector2 grown{std::max(old.x, min), std::max(old.y, min)};
    if (grown == old) return;
    rt->sizeDelta = grown;
    Refit(rt, old);
}

std::string Key(std::string_view action) { return std::string(KeyCodeName(GameSettings::KeyFor(action))); }
std::string Pad(std::string_view action) { return std::string(GamepadButtonName(GameSettings::PadFor(action))); }

}  // namespace

TouchControls* TouchControls::Wire(GameManager& gm) {
    Canvas* hudCanvas = gm.mainCanvas.get();
    if (!hudCanvas) {
        Log::Warning("TouchControls: the game manager has no HUD canvas; the touch controls stay as built");
        return nullptr;
    }
    Transform* h = hudCanvas->transform();
    hudCanvas->followSafeArea = true;
    if (MiniMapCanvas* map = gm.miniMapCanvas.get())
        if (auto* c = map->gameObject()->GetComponent<Canvas>()) c->followSafeArea = true;

    GameObject* root = GameObject::Create("TouchControls", h);
    RectTransform::Of(root)->Stretch();
    // First under the HUD, so the look area stays beneath every other HUD button.
    root->transform()->SetAsFirstSibling();
    auto* canvas = root->AddComponent<Canvas>();
    auto* group = root->AddComponent<CanvasGroup>();
    auto* self = root->AddComponent<TouchControls>();
    self->hud = hudCanvas;
    self->touchCanvas = canvas;
    self->touchGroup = group;

    std::vector<GameObject*> panels;
    for (Transform* c : h->children())
        for (const char* name : kTouchPanels)
            if (c->gameObject()->name == name) panels.push_back(c->gameObject());
    for (GameObject* p : panels) p->transform()->SetParent(root->transform(), false);
    // Same order as before, so what was drawn over what still is.
    for (Transform* c : root->transform()->children()) {
        const std::string& panel = c->gameObject()->name;
        // The tank's few buttons fit a portrait screen as they are.
        const bool rearranged = panel != "TankControls";
        for (RectTransform* rt : c->gameObject()->GetComponentsInChildren<RectTransform>(true)) {
            GameObject* go = rt->gameObject();
            if (IsControl(go)) Grow(rt, self->smallest_);
            if (auto m = LandscapeMoves().find(go->name); m != LandscapeMoves().end()) rt->anchoredPosition = m->second;
            if (const Spot* spot = rearranged ? PortraitSpot(panel, go->name) : nullptr)
                self->landscape_.push_back({rt, *spot, rt->anchoredPosition, rt->sizeDelta, rt->anchorMin,
                                             rt->anchorMax});
        }
    }
    // Read-outs in the touch canvas only inform: a finger goes through them to the controls.
    for (const char* info : {"HeliReadout", "HeliLandFirst"})
        for (Transform* c : root->transform()->children())
            for (RectTransform* rt : c->gameObject()->GetComponentsInChildren<RectTransform>(true))
                if (rt->gameObject()->name == info)
                    for (Graphic* g : rt->gameObject()->GetComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
    for (const char* name : kHudButtons)
        for (Transform* c : h->children())
            if (c->gameObject()->name == name) {
                self->hudButtons.push_back(RectTransform::Of(c->gameObject()));
                self->hudSizes_.push_back(self->hudButtons.back()->sizeDelta);
            }

    // The hint line: bottom centre, over the controls' corner clusters' gap.
    GameObject* box = HudKit::Node("KeyHints", h, {0.5f, 0}, {0, 26}, {1000, 36});
    Image* panel = HudKit::Panel(box, Color{0.04f, 0.03f, 0.08f, 0.62f}, 12);
    panel->raycastTarget = false;
    Text* text = HudKit::Label("Text", box->transform(), {0.5f, 0.5f}, {}, {980, 32}, "", 18,
                               TextAnchor::MiddleCenter, Color{0.85f, 0.93f, 1, 1});
    text->raycastTarget = false;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 11;
    text->resizeTextMaxSize = 18;
    self->hintBox = box;
    self->hintText = text;
    return self;
}

bool TouchControls::Showing(const char* name) const {
    Canvas* c = touchCanvas.get();
    if (!c) return false;
    for (Transform* t : c->transform()->children())
        if (t->gameObject()->name == name) return t->gameObject()->activeSelf();
    return false;
}

std::string TouchControls::Hints(bool pad) const {
    if (Showing("HeliControls"))
        return pad ? "L-stick fly   D-pad up/down lift   RT gun   LT rockets   Y get out   Back camera"
                   : "W S fly   A D turn   Space lift   L-Shift descend   L-mouse gun   R-mouse rockets   G get out   C camera";
    if (Showing("TankControls"))
        return pad ? "RT/LT drive   L-stick turn   R-stick aim   RB fire   Y get out   Back camera"
                   : "W S drive   A D turn   mouse aim   L-mouse fire   G get out   C camera";
    if (Showing("DrivingControls"))
        return pad ? "RT gas   LT brake   L-stick steer   A handbrake   LB shift   RB fire   Y get out   Back camera"
                   : "W gas   S brake   A D steer   Space handbrake   L-Shift shift   L-mouse fire   G get out   C camera";
    std::string s = pad ? "L-stick move   R-stick look   R-stick click sprint" : "W A S D move   mouse look   L-Shift sprint";
    for (const GameSettings::Action& a : GameSettings::RemappableActions()) {
        s += "   ";
        s += pad ? Pad(a.name) : Key(a.name);
        s += ' ';
        std::string caption(a.caption);
        std::transform(caption.begin(), caption.end(), caption.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        s += caption;
    }
    s += pad ? "   RT fire" : "   L-mouse fire";
    return s;
}

void TouchControls::Arrange(bool portrait) {
    if (arranged_ == int(portrait)) return;
    arranged_ = int(portrait);
    for (const Placement& p : landscape_) {
        RectTransform* rt = p.rect.get();
        if (!rt) continue;
        const Vector2 old = rt->sizeDelta;
        const bool moved = portrait && p.portrait.anchor.x >= 0;
        rt->anchorMin = moved ? p.portrait.anchor : p.anchorMin;
        rt->anchorMax = moved ? p.portrait.anchor : p.anchorMax;
        if (portrait) {
            rt->anchoredPosition = p.portrait.position;
            rt->sizeDelta = p.portrait.size;
        } else {
            rt->anchoredPosition = p.position;
            rt->sizeDelta = p.size;
        }
        if (!(old == rt->sizeDelta)) Refit(rt, old);
    }
}

void TouchControls::GrowHudButtons(float minUnits) {
    for (size_t i = 0; i < hudButtons.size(); ++i)
        if (RectTransform* rt = hudButtons[i].get()) {
            const Vector2 authored = hudSizes_[i];
            const Vector2 want{std::max(authored.x, minUnits), std::max(authored.y, minUnits)};
            if (rt->sizeDelta == want) continue;
            // Grown away from the screen edge it is anchored to, so it stays whole on screen.
            const Vector2 grow = want - rt->sizeDelta;
            auto away = [](float anchor) { return anchor > 0.75f ? -0.5f : anchor < 0.25f ? 0.5f : 0.0f; };
            rt->anchoredPosition += Vector2{grow.x * away(rt->anchorMin.x), grow.y * away(rt->anchorMin.y)};
            rt->sizeDelta = want;
        }
}

void TouchControls::LateUpdate() {
    Canvas* c = touchCanvas.get();
    Canvas* h = hud.get();
    if (!c || !h) return;
    UISystem& ui = Engine::Get().System<UISystem>();
    const InputDevice device = Input::lastDevice();
    const bool touch = device == InputDevice::Touch;

    const Rect area = h->pixelRect();
    Arrange(area.height > area.width);
    // A thumb's width at this density, in the HUD's units and then in the touch canvas's.
    const float hudScale = std::max(1e-3f, h->scaleFactor());
    const float thumb = ThumbPixels(ui.displayDpi());
    float nested = std::max(1.0f, thumb / (smallest_ * hudScale));
    // The clusters must stay under the HUD's top rows: on a screen too small for thumb-sized
    // controls they get as large as fits.
    const bool portrait = area.height > area.width;
    const float room = area.height / hudScale - (portrait ? kPortraitTop : kLandscapeTop);
    const float fit = std::max(1.0f, room / (portrait ? kPortraitClusterHeight : kLandscapeClusterHeight));
    if (nested > fit) {
        Log::WarningOnce("touch:fit", "The screen is too small for thumb-sized touch controls at ", ui.displayDpi(),
                         " dpi: they are drawn as large as fits");
        nested = fit;
    }
    if (std::abs(c->nestedScale - nested) > 1e-4f) c->nestedScale = nested;
    GrowHudButtons(touch ? thumb / hudScale : 0);

    if (CanvasGroup* g = touchGroup.get()) {
        const float alpha = touch ? 1.0f : 0.0f;
        if (g->alpha != alpha) g->alpha = alpha;
        // Hidden, the controls let the mouse through to the game but still take a finger.
        g->fingersOnly = !touch;
    }
    if (GameObject* box = hintBox.get()) {
        const bool show = !touch && h->isActiveAndEnabled();
        if (box->activeSelf() != show) box->SetActive(show);
        // No wider than the HUD: a narrow window gets the line smaller, in two rows if need be.
        RectTransform* rt = RectTransform::Of(box);
        const float width = std::min(1000.0f, area.width / hudScale - 24);
        if (rt && show && rt->sizeDelta.x != width) {
            rt->sizeDelta.x = width;
            if (Text* t = hintText.get()) RectTransform::Of(t->gameObject())->sizeDelta.x = width - 20;
        }
        if (Text* t = hintText.get(); t && show) {
            std::string want = Hints(device == InputDevice::Gamepad);
            if (t->text != want) t->text = std::move(want);
        }
    }
}

}  // namespace nh
