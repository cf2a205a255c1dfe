/*
 * Builds the helicopter's touch controls and read-outs in code and keeps them current. Build
 * creates two siblings under the HUD: a root holding the controls, which starts hidden, and a
 * keeper whose HeliHudPanel checks in LateUpdate whether the driver's current vehicle is this
 * helicopter, then shows or hides the root to match. The stick and the round plates feed input
 * axes by name, while the two tap plates call GameControl directly.
 */
#include "content/missions/HeliHud.hpp"

#include <cmath>
#include <functional>
#include <string>

#include "content/missions/HudKit.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/IPointerDownHandler.hpp"
#include "engine/ui/IPointerUpHandler.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "engine/ui/VirtualJoystick.hpp"
#include "game/player/GameControl.hpp"
#include "game/vehicles/HeliController.hpp"
#include "game/vehicles/HeliVehicle.hpp"
#include "game/vehicles/HeliWeapons.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {

using HudKit::Node;

const Color kCyan = Color::FromBytes(40, 220, 255);
const Color kPink = Color::FromBytes(255, 60, 170);
const Color kGreen = Color::FromBytes(40, 210, 110);
const Color kAmber = Color::FromBytes(255, 190, 40);
const Color kFace{0.05f, 0.07f, 0.14f, 0.62f};

// Holds an engine axis ("Fire1", "Fire2") at 1 while a finger is on it, as its key would.
class HeliAxisButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string axis;
    void OnPointerDown(PointerEventData& e) override {
        if (pointers_ == 0)
            Input::system().axes().SetButtonDown(axis);
        // Each finger has its own bit, so a second finger on the plate does not press the axis
        // again, and lifting one of two leaves it held. The axis is released when the last bit
        // clears.
        pointers_ |= Bit(e.pointerId);
    }
    void OnPointerUp(PointerEventData& e) override {
        pointers_ &= ~Bit(e.pointerId);
        if (pointers_ == 0)
            Input::system().axes().SetButtonUp(axis);
    }
    // Hiding the root while a finger is still down ends the hold here, without waiting for
    // OnPointerUp. The bits are cleared too, because the next press sets the axis only if it finds
    // none set.
    void OnDisable() override {
        if (pointers_ != 0)
            Input::system().axes().SetButtonUp(axis);
        pointers_ = 0;
    }

private:
    // Adding 64 keeps the modulo from going negative for ids down to -64: -1 becomes 63 % 32 = 31,
    // while 0 stays 0. Ids 32 apart share a bit.
    static unsigned Bit(int id) { return 1u << unsigned((id + 64) % 32); }
    unsigned pointers_ = 0;
};

// Shows the helicopter's controls while the driver sits in it (the driving panel goes), and
// keeps its read-outs current.
class HeliHudPanel : public Behaviour {
public:
    Ref<VehicleDriver> driver;
    Ref<HeliVehicle> heli;
    Ref<GameUiController> panels;
    Ref<GameObject> root, landFirst;
    Ref<Text> ammo, engine, height;

    void LateUpdate() override {
        VehicleDriver* d = driver.get();
        HeliVehicle* h = heli.get();
        // True for this very helicopter and no other vehicle; otherwise the root goes off and the
        // rest of the update is skipped.
        const bool flying = d && h && d->currentVehicle() == h;
        GameObject* r = root.get();
        if (!r)
            return;
        if (r->activeSelf() != flying)
            r->SetActive(flying);
        if (!flying)
            return;
        // Checked each frame while flying, so the driving panel goes off again if other code shows
        // it. Nothing here turns it back on after the flight.
        if (GameUiController* p = panels.get())
            if (GameObject* driving = p->drivingPanel.get(); driving && driving->activeSelf())
                driving->SetActive(false);
        // The controller is looked for on the vehicle itself, the weapons among its children too.
        // Either can be null, and the read-outs that need it then keep their last text.
        auto* c = h->GetComponent<HeliController>();
        auto* w = h->GetComponentInChildren<HeliWeapons>();
        if (Text* t = ammo.get(); t && w)
            t->text = "GUN " + std::to_string(w->Bullets) + "   ROCKETS " + std::to_string(w->Rockets);
        if (Text* t = engine.get(); t && c)
            t->text = "ENGINE " + std::to_string(int(std::lround(c->GetEngineForceValue() * 100))) + "%";
        // World height, not the distance to the ground below, rounded to the nearest metre: 12.4
        // shows as 12 and 12.5 as 13.
        if (Text* t = height.get())
            t->text = "ALT " + std::to_string(int(std::lround(h->transform()->position().y))) + " m";
        // Getting out was asked for in the air: it happens on touching down.
        if (GameObject* l = landFirst.get(); l && c)
            l->SetActive(!GameControl::driving && !c->grounded());
    }
};

Text* Caption(Transform* parent, const std::string& s, Vector2 pos, Vector2 size, int fontSize,
              const Color& colour = Color::white()) {
    return HudKit::Label("Caption", parent, {0.5f, 0.5f}, pos, size, s, fontSize, TextAnchor::MiddleCenter,
                         colour);
}

GameObject* Plate(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                  const std::string& caption, const std::string& keys, const Color& ring) {
    GameObject* go = Node(name, parent, anchor, pos, size);
    auto* face = go->AddComponent<Image>();
    face->sprite = Sprite::Circle(128);
    face->color = kFace;
    auto* r = Node("Ring", go->transform(), {0.5f, 0.5f}, {}, size)->AddComponent<Image>();
    r->sprite = Sprite::Ring(128, 8);
    r->color = ring;
    // The ring covers the face at the same size, so it must let the touch through to the face,
    // whose object carries the button component.
    r->raycastTarget = false;
    Caption(go->transform(), caption, {0, 8}, {size.x, 30}, 19);
    // The key line sits 20 units above the plate's lower edge whatever the size: y is -28 on a 96
    // plate and -55 on a 150 one. Its box is 40 wider than the plate, which gives long key lists
    // more room.
    Caption(go->transform(), keys, {0, -size.y * 0.5f + 20}, {size.x + 40, 22}, 12,
            Color{0.8f, 0.9f, 1, 0.9f});
    return go;
}

// A held button of the virtual layer that also holds `axisName` at `value` ("Up/Down", "Horizontal").
GameObject* AxisPlate(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, float size,
                      const std::string& caption, const std::string& keys, const Color& ring,
                      const char* axisName, float value) {
    GameObject* go = Plate(name, parent, anchor, pos, {size, size}, caption, keys, ring);
    auto* vb = go->AddComponent<VirtualButton>();
    // The object's name doubles as button and control name, so renaming a plate in Build also
    // renames what the virtual layer knows it by.
    vb->buttonName = name;
    vb->controlName = name;
    vb->axisName = axisName;
    // The sign picks the direction on a shared axis: the turn plates hold "Horizontal" at -1 and
    // 1, lift and descend hold "Up/Down" at 1 and -1.
    vb->axisValue = value;
    return go;
}

GameObject* FirePlate(const char* name, Transform* parent, Vector2 pos, float size,
                      const std::string& caption, const std::string& keys, const Color& ring,
                      const char* axis) {
    GameObject* go = Plate(name, parent, {1, 0}, pos, {size, size}, caption, keys, ring);
    go->AddComponent<HeliAxisButton>()->axis = axis;
    return go;
}

GameObject* Stick(Transform* parent) {
    GameObject* zone = Node("HeliStick", parent, {0, 0}, {210, 190}, {400, 360});
    // An invisible image over the whole 400 x 360 zone gives the touch something to land on, so
    // the thumb need not start on the ring.
    zone->AddComponent<Image>()->color = Color::clear();
    auto* stick = zone->AddComponent<VirtualJoystick>();
    stick->controlName = "HeliStick";
    stick->horizontalAxis = "Horizontal";
    stick->verticalAxis = "Vertical";
    stick->radius = 70;
    GameObject* base = Node("Base", zone->transform(), {0.5f, 0.5f}, {-20, -30}, {190, 190});
    auto* baseImg = base->AddComponent<Image>();
    baseImg->sprite = Sprite::Ring(128, 10);
    baseImg->color = {kCyan.r, kCyan.g, kCyan.b, 0.6f};
    baseImg->raycastTarget = false;
    GameObject* knob = Node("Knob", base->transform(), {0.5f, 0.5f}, {}, {84, 84});
    auto* knobImg = knob->AddComponent<Image>();
    knobImg->sprite = Sprite::Circle(128);
    knobImg->color = {kCyan.r, kCyan.g, kCyan.b, 0.85f};
    knobImg->raycastTarget = false;
    stick->background = RectTransform::Of(base);
    stick->handle = RectTransform::Of(knob);
    Caption(zone->transform(), "FLY  W A S D  /  left stick", {-20, -150}, {360, 24}, 13,
            Color{0.8f, 0.9f, 1, 0.9f});
    return zone;
}

GameObject* Tap(const char* name, Transform* parent, Vector2 pos, const std::string& caption,
                const std::string& keys, const Color& ring, std::function<void()> onClick) {
    GameObject* go = Node(name, parent, {1, 1}, pos, {200, 64});
    auto* face = go->AddComponent<Image>();
    face->sprite = Sprite::RoundedRect(22);
    face->type = ImageType::Sliced;
    face->color = kFace;
    auto* edge = Node("Ring", go->transform(), {0.5f, 0.5f}, {}, {200, 64})->AddComponent<Image>();
    edge->sprite = Sprite::RoundedRect(22);
    edge->type = ImageType::Sliced;
    edge->color = {ring.r, ring.g, ring.b, 0.35f};
    edge->raycastTarget = false;
    Caption(go->transform(), caption, {0, 8}, {200, 30}, 19);
    Caption(go->transform(), keys, {0, -16}, {200, 22}, 12, Color{0.8f, 0.9f, 1, 0.9f});
    go->AddComponent<Button>()->onClick.AddListener(std::move(onClick));
    return go;
}

}  // namespace

void HeliHud::Build(GameControl& gc, GameUiController& panels, VehicleDriver& driver, HeliVehicle& heli,
                    Transform* hud) {
    // The click handlers run long after Build has returned. They copy this pointer, so the
    // GameControl has to outlive the buttons.
    GameControl* c = &gc;
    GameObject* root = GameObject::Create("HeliControls", hud);
    RectTransform::Of(root)->Stretch();
    Transform* p = root->transform();

    Stick(p);
    // The two turn plates are 110 apart and 96 wide, which leaves a gap of 14.
    AxisPlate("HeliTurnLeft", p, {0, 0}, {470, 95}, 96, "<  TURN", "A  /  stick", kCyan, "Horizontal", -1);
    AxisPlate("HeliTurnRight", p, {0, 0}, {580, 95}, 96, "TURN  >", "D  /  stick", kCyan, "Horizontal", 1);
    AxisPlate("HeliLift", p, {1, 0}, {-420, 280}, 110, "LIFT", "Space  /  D-pad up", kGreen, "Up/Down", 1);
    AxisPlate("HeliDescend", p, {1, 0}, {-420, 150}, 110, "DESCEND", "L-Shift  /  D-pad down", kAmber,
              "Up/Down", -1);
    FirePlate("HeliGun", p, {-110, 300}, 130, "GUN", "L-mouse  Ctrl  /  RT", kPink, "Fire1");
    FirePlate("HeliRockets", p, {-250, 130}, 150, "ROCKETS", "R-mouse  Alt  /  LT", kPink, "Fire2");
    Tap("HeliGetOut", p, {-120, -120}, "GET OUT", "G  /  Y", kGreen, [c] { c->GetOutVehicle(); });
    Tap("HeliCamera", p, {-120, -196}, "CAMERA", "C  /  Back", kCyan, [c] { c->CameraSwitch(); });

    // Under the mission timer, above the get-out and camera plates.
    GameObject* readout = Node("HeliReadout", p, {0.5f, 1}, {0, -81}, {600, 36});
    HudKit::Panel(readout, {0.03f, 0.04f, 0.1f, 0.55f});
    Text* ammo = HudKit::Label("Ammo", readout->transform(), {0.5f, 0.5f}, {-120, 0}, {300, 32}, "", 20,
                               TextAnchor::MiddleCenter, kPink);
    Text* engine = HudKit::Label("Engine", readout->transform(), {0.5f, 0.5f}, {110, 0}, {150, 32}, "", 20,
                                 TextAnchor::MiddleCenter, kGreen);
    Text* height = HudKit::Label("Height", readout->transform(), {0.5f, 0.5f}, {240, 0}, {110, 32}, "", 20,
                                 TextAnchor::MiddleCenter, kCyan);
    // A narrow screen gives the read-outs less room than their widest numbers want.
    for (Text* t : {ammo, engine, height}) {
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 11;
        t->resizeTextMaxSize = 20;
    }
    GameObject* landFirst = Node("HeliLandFirst", p, {0.5f, 1}, {0, -118}, {360, 30});
    HudKit::Label("Caption", landFirst->transform(), {0.5f, 0.5f}, {}, {360, 30}, "Land to get out", 20,
                  TextAnchor::MiddleCenter, kAmber);
    // Hidden until the keeper finds the player in the helicopter. The panel component has to sit
    // outside this root, as on a hidden object it would get no LateUpdate to show the root again.
    root->SetActive(false);

    GameObject* keeper = GameObject::Create("HeliHud", hud);
    auto* panel = keeper->AddComponent<HeliHudPanel>();
    panel->driver = &driver;
    panel->heli = &heli;
    panel->panels = &panels;
    panel->root = root;
    panel->landFirst = landFirst;
    panel->ammo = ammo;
    panel->engine = engine;
    panel->height = height;
}

}  // namespace nh
