/*
 * Builds the tank's controls as one panel under the HUD and returns it switched off. Held makes
 * the controls that act while pressed: a Plate plus a virtual button that feeds a named input
 * action. The two one-shot plates get a Button instead, whose click calls straight into the game
 * control. TouchControls later finds the panel and its plates by object name, so those names must
 * match its tables.
 */
#include "content/missions/TankHud.hpp"

#include <string>

#include "content/missions/HudKit.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "game/player/GameControl.hpp"

namespace nh {

namespace {

const Color kOlive = Color::FromBytes(170, 210, 90);
const Color kAmber = Color::FromBytes(255, 170, 40);
const Color kRed = Color::FromBytes(255, 70, 60);
const Color kFace{0.05f, 0.07f, 0.10f, 0.62f};

// A control face with its ring, caption and, under it, the keys and pad button that do the same.
GameObject* Plate(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                  const std::string& caption, const std::string& keys, const Color& ring, bool round = false) {
    GameObject* go = HudKit::Node(name, parent, anchor, pos, size);
    auto* face = go->AddComponent<Image>();
    // Circles are drawn whole; rectangles are sliced, so their corners keep their shape at any
    // size.
    face->sprite = round ? Sprite::Circle(128) : Sprite::RoundedRect(22);
    face->type = round ? ImageType::Simple : ImageType::Sliced;
    face->color = kFace;
    // Made at exactly the plate's size: when TouchControls grows a control, it resizes the
    // children whose size equals the old one.
    GameObject* edge = HudKit::Node("Ring", go->transform(), {0.5f, 0.5f}, {}, size);
    auto* r = edge->AddComponent<Image>();
    r->sprite = round ? Sprite::Ring(128, 8) : Sprite::RoundedRect(22);
    r->type = round ? ImageType::Simple : ImageType::Sliced;
    // A rectangle's edge is a filled shape over the whole face, so it is drawn at 0.4 alpha to let
    // the face show through.
    r->color = round ? ring : Color{ring.r, ring.g, ring.b, 0.4f};
    r->raycastTarget = false;
    HudKit::Label("Caption", go->transform(), {0.5f, 0.5f}, {0, 8}, {size.x, 30}, caption, size.y > 120 ? 24 : 19)
        ->raycastTarget = false;
    // Sits 16 units above the bottom edge: y is -59 on a plate 150 high and -16 on one 64 high.
    HudKit::Label("Keys", go->transform(), {0.5f, 0.5f}, {0, -size.y * 0.5f + 16}, {size.x, 22}, keys, 13,
                  TextAnchor::MiddleCenter, Color{0.85f, 0.92f, 0.8f, 0.9f})
        ->raycastTarget = false;
    return go;
}

// Held while a finger (or the mouse) is on it: the named button of the input layer.
void Held(const char* name, const char* action, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
          const std::string& caption, const std::string& keys, const Color& ring, bool round = false) {
    GameObject* go = Plate(name, parent, anchor, pos, size, caption, keys, ring, round);
    auto* vb = go->AddComponent<VirtualButton>();
    vb->buttonName = action;
    vb->controlName = name;
}

}  // namespace

GameObject* TankHud::Build(GameControl& gc, Transform* hud) {
    // The click listeners copy this pointer, so the game control must outlive the buttons.
    GameControl* c = &gc;
    GameObject* root = GameObject::Create("TankControls", hud);
    RectTransform::Of(root)->Stretch();
    Transform* p = root->transform();
    Held("TankSteerLeft", "SteerLeft", p, {0, 0}, {105, 120}, {150, 150}, "<  TURN", "A  /  stick", kOlive);
    Held("TankSteerRight", "SteerRight", p, {0, 0}, {275, 120}, {150, 150}, "TURN  >", "D  /  stick", kOlive);
    Held("TankThrottle", "Throttle", p, {1, 0}, {-100, 150}, {150, 220}, "DRIVE", "W  /  RT", kOlive);
    Held("TankReverse", "Reverse", p, {1, 0}, {-270, 110}, {150, 140}, "REVERSE", "S  /  LT", kAmber);
    Held("TankFireMissile", "FireMissile", p, {1, 0}, {-270, 290}, {170, 170}, "FIRE", "R-mouse / M / RB", kRed, true);
    // These two offsets hold until TouchControls::Wire sets the plates side by side and grows
    // their height from 64 to 84.
    Plate("TankGetOut", p, {1, 1}, {-120, -120}, {200, 64}, "GET OUT", "G  /  Y", kOlive)
        ->AddComponent<Button>()
        ->onClick.AddListener([c] { c->GetOutVehicle(); });
    Plate("TankCamera", p, {1, 1}, {-120, -196}, {200, 64}, "CAMERA", "C  /  Back", kOlive)
        ->AddComponent<Button>()
        ->onClick.AddListener([c] { c->CameraSwitch(); });
    root->SetActive(false);
    return root;
}

}  // namespace nh
