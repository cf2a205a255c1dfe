/*
 * Builds the shooting-mode display in code and keeps it in step with the player. Build lays out a
 * weapon panel and a crosshair once, both hidden; from then on LateUpdate shows or hides them,
 * swaps icon and name when the player's weapon number changes, and casts a ray from the camera to
 * colour the ticks. The weapon pictures need no image files: WeaponIcon paints the boxes from
 * Silhouette into a small texture on first use and keeps the sprite.
 */
#include "content/missions/FightHud.hpp"

#include "content/missions/HudKit.hpp"

#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameLayers.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/driving/PlayerCamera.hpp"

namespace nh {

namespace {

using HudKit::Node;

const Color kPanel{0.04f, 0.03f, 0.08f, 0.78f};
const Color kCyan = Color::FromBytes(40, 220, 255);
const Color kWhite{1, 1, 1, 0.9f};
const Color kHot = Color::FromBytes(255, 60, 70);


// A side view of each gun as filled boxes on a 64 x 32 grid (x right, y up), muzzle to the right.
struct Box {
    // x1 and y1 are the first column and row outside the box, as WeaponIcon fills up to them with
    // `<`. The pistol's {14, 17, 44, 25} covers columns 14 to 43 and rows 17 to 24. Coordinates
    // must stay within 0..64 and 0..32, since they become positions in the pixel buffer directly.
    int x0, y0, x1, y1;
};

const std::vector<Box>& Silhouette(int weaponIndex) {
    static const std::vector<Box> shapes[5] = {
        // pistol
        {{14, 17, 44, 25}, {16, 6, 24, 18}, {24, 13, 30, 17}},
        // sub-machine gun
        {{8, 16, 46, 25}, {46, 19, 56, 22}, {18, 5, 24, 16}, {30, 3, 35, 16}, {2, 19, 8, 22}, {1, 13, 3, 22}},
        // assault rifle
        {{14, 15, 40, 24},
         {40, 17, 54, 22},
         {54, 19, 63, 21},
         {2, 13, 14, 23},
         {20, 5, 25, 15},
         {30, 4, 36, 15},
         {22, 25, 38, 28}},
        // minigun
        {{14, 12, 32, 26},
         {32, 21, 62, 24},
         {32, 17, 62, 20},
         {32, 13, 62, 16},
         {6, 14, 14, 24},
         {18, 26, 28, 29},
         {18, 5, 23, 12}},
        // rocket launcher
        {{2, 15, 62, 23},
         {54, 13, 63, 25},
         {0, 14, 4, 24},
         {22, 6, 27, 15},
         {36, 8, 40, 15},
         {28, 23, 34, 27}},
    };
    // An index outside 0 to 4 takes the nearest end, so -1 gives the pistol and 7 the rocket
    // launcher. WeaponName and WeaponIcon clamp the same way, which keeps name and picture
    // matching.
    return shapes[Mathf::Clamp(weaponIndex, 0, 4)];
}

Image* Tick(Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = Node("Tick", parent, {0.5f, 0.5f}, pos, size);
    auto* img = go->AddComponent<Image>();
    img->color = kWhite;
    img->raycastTarget = false;
    return img;
}

}  // namespace

std::string FightHud::WeaponName(int weaponIndex) {
    static const char* names[5] = {"PISTOL", "SUB-MACHINE GUN", "ASSAULT RIFLE", "MINIGUN",
                                   "ROCKET LAUNCHER"};
    return names[Mathf::Clamp(weaponIndex, 0, 4)];
}

std::shared_ptr<Sprite> FightHud::WeaponIcon(int weaponIndex) {
    // One sprite per weapon, painted on the first request and then shared. The static array keeps
    // a reference, so callers may drop theirs without the picture being painted again.
    static std::shared_ptr<Sprite> icons[5];
    const int i = Mathf::Clamp(weaponIndex, 0, 4);
    if (!icons[i]) {
        constexpr int w = 64, h = 32;
        // White, so the image's colour tints it.
        std::vector<uint8_t> rgba(size_t(w * h * 4), 0);
        // The boxes may overlap, as a repeated write gives the same 255. Texture rows run
        // downwards while the grid's y runs up, so y = 24, the pistol's top row, lands in texture
        // row 31 - 24 = 7.
        for (const Box& b : Silhouette(i))
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x)
                    for (int k = 0; k < 4; ++k)
                        rgba[size_t(((h - 1 - y) * w + x) * 4 + k)] = 255;  // rows top down
        icons[i] = Sprite::Create(Texture::FromPixels(w, h, rgba.data()));
    }
    return icons[i];
}

FightHud* FightHud::Build(Transform* hud, PlayerController* pc) {
    GameObject* root = GameObject::Create("FightHud", hud);
    RectTransform::Of(root)->Stretch();
    auto* fh = root->AddComponent<FightHud>();
    fh->player = pc;

    // Under the kill count and pause button, clear of the thumb cluster.
    GameObject* panel = Node("Weapon", root->transform(), {1, 1}, {-170, -118}, {300, 70});
    auto* bg = panel->AddComponent<Image>();
    bg->sprite = Sprite::RoundedRect(16);
    bg->type = ImageType::Sliced;
    bg->color = kPanel;
    bg->raycastTarget = false;
    GameObject* iconGo = Node("Icon", panel->transform(), {0, 0.5f}, {58, 0}, {100, 50});
    auto* icon = iconGo->AddComponent<Image>();
    icon->preserveAspect = true;
    icon->color = kCyan;
    icon->raycastTarget = false;
    GameObject* nameGo = Node("Name", panel->transform(), {1, 0.5f}, {-92, 0}, {180, 60});
    auto* name = nameGo->AddComponent<Text>();
    name->fontSize = 18;
    name->alignment = TextAnchor::MiddleCenter;
    name->color = Color::white();
    auto* shadow = nameGo->AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 0.85f};
    shadow->effectDistance = {1.5f, -1.5f};
    fh->weaponPanel = panel;
    fh->weaponIcon = icon;
    fh->weaponName = name;

    // The camera looks along its own forward, so the shot's line crosses the screen's centre.
    GameObject* cross = Node("Crosshair", root->transform(), {0.5f, 0.5f}, {}, {44, 44});
    Transform* c = cross->transform();
    fh->ticks[0] = Tick(c, {0, 14}, {3, 12});
    fh->ticks[1] = Tick(c, {0, -14}, {3, 12});
    fh->ticks[2] = Tick(c, {14, 0}, {12, 3});
    fh->ticks[3] = Tick(c, {-14, 0}, {12, 3});
    // The centre dot is not kept in `ticks`, so it stays white when the other four turn red.
    Tick(c, {}, {3, 3});
    fh->crosshair = cross;

    // Hide the two pieces, not the root: the FightHud component sits on the root, and its
    // LateUpdate has to keep running to bring them back.
    panel->SetActive(false);
    cross->SetActive(false);
    return fh;
}

void FightHud::LateUpdate() {
    PlayerController* pc = player.get();
    const bool on = pc && pc->isActiveAndEnabled() && pc->shootModeStatus;
    if (GameObject* p = weaponPanel.get(); p && p->activeSelf() != on)
        p->SetActive(on);
    if (GameObject* c = crosshair.get(); c && c->activeSelf() != on)
        c->SetActive(on);
    if (!on)
        return;
    // shownWeapon_ starts at -1, so the first frame in shooting mode fills in the icon and name
    // even for weapon 0. After that they are touched only on a change.
    if (pc->weaponCounter != shownWeapon_) {
        shownWeapon_ = pc->weaponCounter;
        if (Image* i = weaponIcon.get())
            i->sprite = WeaponIcon(shownWeapon_);
        if (Text* t = weaponName.get())
            t->text = WeaponName(shownWeapon_);
    }
    // The same line and layers as the shot, so red means a shot now would hurt something.
    onTarget_ = false;
    if (PlayerCamera* cam = pc->playerCam.get()) {
        RaycastHit hit;
        Transform* t = cam->transform();
        if (Physics::Raycast(t->position(), t->forward(), hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore)) {
            // A hit on a layer not listed here leaves the ticks white, as does a ray that meets
            // nothing. A new kind of target needs its layer added here to turn them red.
            switch (hit.collider->gameObject()->layer) {
                case GameLayers::Vehicles:
                case GameLayers::Enemies:
                case GameLayers::Runners:
                case GameLayers::Civilians:
                case GameLayers::PoliceCars:
                    onTarget_ = true;
                    break;
                default:
                    break;
            }
        }
    }
    for (auto& tick : ticks)
        if (Image* i = tick.get())
            i->color = onTarget_ ? kHot : kWhite;
}

}  // namespace nh
