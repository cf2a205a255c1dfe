/*
 * Assembles the on-foot controls in code. Build stretches a root over the canvas, hangs the look
 * area, move stick, action buttons and shooting group under it, and returns the panel holding
 * references to the main pieces. Node places one rectangle, and RoundButton layers a face, ring
 * and caption from such nodes. A button's name is also its input and control name, and Button
 * later searches by it.
 */
#include "packages/driving/OnFootControlPanel.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TouchPad.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "engine/ui/VirtualJoystick.hpp"

namespace nh {

namespace {

const Color kNeon{0.2f, 0.95f, 1.0f, 0.9f};
const Color kPink{1.0f, 0.3f, 0.75f, 0.9f};
const Color kFace{0.05f, 0.07f, 0.14f, 0.6f};

// With the default pivot `pos` places the node's middle; callers passing {0, 0} place its
// lower-left corner instead.
GameObject* Node(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                 Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Of(go)->SetAnchor(anchor, pos, size, pivot);
    return go;
}

GameObject* RoundButton(Transform* parent, const char* buttonName, const char* caption, Vector2 pos, float size,
                        const Color& ring) {
    // Anchored to the parent's bottom right corner, so negative x moves inward: Punch at {-120,
    // 125}, size 140, spans 50 to 190 units from the right edge and 55 to 195 from the bottom.
    GameObject* go = Node(buttonName, parent, {1, 0}, pos, {size, size});
    auto* face = go->AddComponent<Image>();
    face->sprite = Sprite::Circle(128);
    face->color = kFace;
    auto* vb = go->AddComponent<VirtualButton>();
    vb->buttonName = buttonName;
    vb->controlName = buttonName;
    auto* r = Node("Ring", go->transform(), {0.5f, 0.5f}, {}, {size, size})->AddComponent<Image>();
    r->sprite = Sprite::Ring(128, 9);
    r->color = ring;
    r->raycastTarget = false;
    GameObject* label = Node("Caption", go->transform(), {0.5f, 0.5f}, {}, {size, 30});
    auto* t = label->AddComponent<Text>();
    t->text = caption;
    // Only Punch (140) and FireBullet (150) pass the threshold and get the larger caption; Kick at
    // 105 gets 15.
    t->fontSize = size > 110 ? 20 : 15;
    t->alignment = TextAnchor::MiddleCenter;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    label->AddComponent<Outline>();
    return go;
}

}  // namespace

OnFootControlPanel* OnFootControlPanel::Build(Transform* canvasRoot) {
    GameObject* root = GameObject::Create("OnFootControls", canvasRoot);
    RectTransform::Of(root)->Stretch();
    auto* panel = root->AddComponent<OnFootControlPanel>();
    Transform* rt = root->transform();

    // Look area first, so every button lies over it and takes its touches first.
    GameObject* look = Node("LookArea", rt, {0.42f, 0}, {}, {}, {0, 0});
    RectTransform* lookRect = RectTransform::Of(look);
    // Parting the anchors turns the empty node into an area from 42% of the width to the right
    // edge, full height; the zero sizeDelta adds nothing to that span.
    lookRect->anchorMin = {0.42f, 0};
    lookRect->anchorMax = {1, 1};
    lookRect->sizeDelta = {0, 0};
    look->AddComponent<Image>()->color = Color::clear();
    auto* pad = look->AddComponent<TouchPad>();
    pad->controlName = "LookArea";
    pad->fingersOnly = true;
    panel->lookPad = pad;

    // Floating move stick in the lower-left zone.
    GameObject* zone = Node("MoveZone", rt, {0, 0}, {0, 0}, {460, 400}, {0, 0});
    zone->AddComponent<Image>()->color = Color::clear();
    auto* stick = zone->AddComponent<VirtualJoystick>();
    stick->controlName = "MoveJoystick";
    stick->fingersOnly = true;
    stick->radius = 70;
    GameObject* base = Node("Base", zone->transform(), {0, 0}, {180, 160}, {190, 190});
    auto* baseImg = base->AddComponent<Image>();
    baseImg->sprite = Sprite::Ring(128, 10);
    baseImg->color = {1, 1, 1, 0.5f};
    // The ring, disc and knob all stay out of touch tests, so a finger landing on them reaches the
    // zone, which carries the joystick.
    baseImg->raycastTarget = false;
    auto* disc = Node("Disc", base->transform(), {0.5f, 0.5f}, {}, {180, 180})->AddComponent<Image>();
    disc->sprite = Sprite::Circle(128);
    disc->color = {0.05f, 0.07f, 0.12f, 0.3f};
    disc->raycastTarget = false;
    GameObject* knob = Node("Knob", base->transform(), {0.5f, 0.5f}, {}, {84, 84});
    auto* knobImg = knob->AddComponent<Image>();
    knobImg->sprite = Sprite::Circle(128);
    knobImg->color = kNeon;
    knobImg->raycastTarget = false;
    stick->background = RectTransform::Of(base);
    stick->handle = RectTransform::Of(knob);
    panel->joystick = stick;

    // Thumb cluster, the most used button largest and nearest the corner.
    panel->punchButton = RoundButton(rt, "Punch", "PUNCH", {-120, 125}, 140, kNeon);
    panel->kickButton = RoundButton(rt, "Kick", "KICK", {-285, 95}, 105, kNeon);
    panel->jumpButton = RoundButton(rt, "Jump", "JUMP", {-120, 295}, 105, kNeon);
    panel->rollJumpButton = RoundButton(rt, "RollJump", "ROLL", {-265, 235}, 90, kNeon);
    panel->flyButton = RoundButton(rt, "FlyControlMode", "FLY", {-410, 80}, 84, kPink);
    panel->sprintButton = RoundButton(rt, "Sprint", "SPRINT", {-410, 220}, 84, kNeon);
    panel->shootingModeButton = RoundButton(rt, "ShowShootingMode", "GUN", {-80, 440}, 90, kPink);

    GameObject* shooting = Node("ShootingControls", rt, {0, 0}, {}, {}, {0, 0});
    // The group has to fill the root because its buttons anchor to its bottom right corner; left
    // as an empty rectangle at the lower left, it would put them off the screen.
    RectTransform::Of(shooting)->Stretch();
    // Shares its centre with Punch and is 10 units wider; being created later, it covers Punch
    // while the group is active.
    RoundButton(shooting->transform(), "FireBullet", "FIRE", {-120, 125}, 150, kPink);
    RoundButton(shooting->transform(), "SwitchWeapon", "SWITCH", {-285, 110}, 96, kPink);
    shooting->SetActive(false);
    panel->shootingControls = shooting;
    return panel;
}

GameObject* OnFootControlPanel::Button(const std::string& buttonName) const {
    // Passing true includes inactive children, so "FireBullet" is found even while its group is
    // hidden. The first exact match wins.
    for (VirtualButton* b : gameObject()->GetComponentsInChildren<VirtualButton>(true))
        if (b->buttonName == buttonName) return b->gameObject();
    return nullptr;
}

}  // namespace nh
