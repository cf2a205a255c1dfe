#include "content/missions/DrivingHud.hpp"

#include "content/missions/HudKit.hpp"

#include <functional>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "game/player/GameControl.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {

using HudKit::Node;

const Color kCyan = Color::FromBytes(40, 220, 255);
const Color kPink = Color::FromBytes(255, 60, 170);
const Color kGreen = Color::FromBytes(40, 210, 110);
const Color kFace{0.05f, 0.07f, 0.14f, 0.62f};


Text* Label(Transform* parent, const std::string& s, Vector2 pos, Vector2 size, int fontSize,
            const Color& colour = Color::white()) {
    GameObject* go = Node("Caption", parent, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->color = colour;
    t->raycastTarget = false;
    auto* shadow = go->AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 0.85f};
    shadow->effectDistance = {1.5f, -1.5f};
    return t;
}

// A control face: a rounded plate with its ring colour, its caption and, under it, its key.
GameObject* Plate(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& caption,
                  const std::string& keys, const Color& ring, bool round = false) {
    GameObject* go = Node(name, parent, anchor, pos, size);
    auto* face = go->AddComponent<Image>();
    face->sprite = round ? Sprite::Circle(128) : Sprite::RoundedRect(22);
    face->type = round ? ImageType::Simple : ImageType::Sliced;
    face->color = kFace;
    GameObject* edge = Node("Ring", go->transform(), {0.5f, 0.5f}, {}, size);
    auto* r = edge->AddComponent<Image>();
    r->sprite = round ? Sprite::Ring(128, 8) : Sprite::RoundedRect(22);
    r->type = round ? ImageType::Simple : ImageType::Sliced;
    r->color = round ? ring : Color{ring.r, ring.g, ring.b, 0.35f};
    r->raycastTarget = false;
    Label(go->transform(), caption, {0, 8}, {size.x, 30}, size.y > 120 ? 24 : 19);
    Label(go->transform(), keys, {0, -size.y * 0.5f + 16}, {size.x, 22}, 13, Color{0.8f, 0.9f, 1, 0.9f});
    return go;
}

// Held controls: one call when a finger lands, another when it lifts.
GameObject* Hold(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& caption,
                 const std::string& keys, const Color& ring, std::function<void()> down, std::function<void()> up) {
    GameObject* go = Plate(name, parent, anchor, pos, size, caption, keys, ring);
    auto* trigger = go->AddComponent<EventTrigger>();
    trigger->AddListener(EventTriggerType::PointerDown, [down](PointerEventData&) { down(); });
    trigger->AddListener(EventTriggerType::PointerUp, [up](PointerEventData&) { up(); });
    return go;
}

GameObject* Tap(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& caption,
                const std::string& keys, const Color& ring, std::function<void()> onClick) {
    GameObject* go = Plate(name, parent, anchor, pos, size, caption, keys, ring);
    go->AddComponent<Button>()->onClick.AddListener(std::move(onClick));
    return go;
}

}  // namespace

void DrivingHud::Build(GameControl& gc, GameUiController& panels, VehicleDriver& driver, Transform* hud) {
    GameControl* c = &gc;
    GameObject* root = GameObject::Create("DrivingControls", hud);
    RectTransform::Of(root)->Stretch();
    Transform* p = root->transform();

    // Steering under the left thumb, the pedals under the right.
    Hold("SteerLeft", p, {0, 0}, {105, 120}, {150, 150}, "<  LEFT", "A  /  stick", kCyan, [c] { c->VehicleSteer(-1); },
         [c] { c->VehicleSteer(0); });
    Hold("SteerRight", p, {0, 0}, {275, 120}, {150, 150}, "RIGHT  >", "D  /  stick", kCyan, [c] { c->VehicleSteer(1); },
         [c] { c->VehicleSteer(0); });
    Hold("Accelerate", p, {1, 0}, {-100, 150}, {150, 220}, "GAS", "W  /  RT", kGreen, [c] { c->VehicleAccelForward(1); },
         [c] { c->VehicleAccelForward(0); });
    Hold("BrakeReverse", p, {1, 0}, {-270, 110}, {150, 140}, "BRAKE", "S  /  LT", kPink, [c] { c->VehicleAccelBack(-1); },
         [c] { c->VehicleAccelBack(0); });
    // Two columns on the right, clear of the steering even on a portrait screen and under the
    // top-right buttons on a 20:9 one.
    Hold("HandBrake", p, {1, 0}, {-270, 370}, {150, 90}, "H-BRAKE", "Space  /  A", kPink, [c] { c->VehicleHandBrake(true); },
         [c] { c->VehicleHandBrake(false); });
    Hold("Shift", p, {1, 0}, {-270, 265}, {150, 90}, "SHIFT", "L-Shift  /  LB", kCyan, [c] { c->VehicleShift(true); },
         [c] { c->VehicleShift(false); });
    Tap("GetOut", p, {1, 1}, {-120, -120}, {200, 64}, "GET OUT", "G  /  Y", kGreen, [c] { c->GetOutVehicle(); });
    Tap("CameraSwitch", p, {1, 1}, {-120, -196}, {200, 64}, "CAMERA", "C  /  Back", kCyan, [c] { c->CameraSwitch(); });

    // The mounted gun's trigger, on gun vehicles only: a virtual button, so the mouse, the
    // keys and the pad's shoulder hold the same fire control.
    GameObject* fire = Plate("VehicleFire", p, {1, 0}, {-100, 355}, {120, 120}, "FIRE", "L-mouse  /  RB", kPink, true);
    auto* vb = fire->AddComponent<VirtualButton>();
    vb->buttonName = "VehicleFire";
    vb->controlName = "VehicleFire";
    fire->SetActive(false);
    gc.BikeShootingBtn = fire;
    root->SetActive(false);
    panels.drivingPanel = root;
    panels.driver = &driver;

    // The prompts the driver shows near a vehicle: the get-in button, and at the door a line
    // that says how to get in from every device.
    // Above the action buttons, clear of the stick and the shooting-mode button.
    GameObject* getIn = Tap("GetInVehicle", hud, {1, 1}, {-150, -150}, {210, 84}, "GET IN", "G  /  Y", kGreen,
                            [c] { c->GetInVehicle(); });
    getIn->SetActive(false);
    GameObject* atDoor = Node("GetInVehicle1", hud, {0.5f, 0.5f}, {0, 150}, {640, 40});
    Label(atDoor->transform(), "Get in: tap GET IN, press G, or Y on a pad", {}, {640, 40}, 24, kGreen);
    atDoor->SetActive(false);
    gc.getInVehicle = getIn;
    gc.getInVehicle1 = atDoor;
    driver.getInVehicle = getIn;
    driver.getInVehicle1 = atDoor;
}

}  // namespace nh
