/*
 * Builds complete people on a GameObject the caller supplies. The builders run in much the same
 * order: stamp tag and layer, build the human figure, dress it, hang extra meshes and a gun on its
 * bones, then add animator, physics and audio. The figure has to come first, because clothes, guns
 * and strike volumes are attached to bones looked up by name. SetLayer runs once the last child is
 * in place, since it stamps only the objects that exist at that moment. Meshes made here are
 * mostly kept in function statics, so later characters share the geometry of the first.
 */
#include "content/models/CharacterModels.hpp"

#include <string>

#include "content/models/AnimatorControllers.hpp"
#include "content/models/Footsteps.hpp"
#include "content/models/HumanFigure.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/models/PropModels.hpp"
#include "content/models/ShapeBuilder.hpp"
#include "content/models/SkinnedBody.hpp"
#include "content/models/WeaponModels.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/GameLayers.hpp"
#include "game/menus/VehicleStats.hpp"

namespace nh {

namespace {

using F = HumanFigure;
const Color kDark = Color::FromBytes(28, 28, 32);

// Gives the root its solid shape. The capsule is 1.8 tall and centred at 0.9, so it runs from 0 to
// 1.8 and the root's origin lies at the soles. Rotation is frozen so that knocks can't tip the
// person over. The body is returned so a caller can change these defaults, as the robot does with
// mass and drag.
Rigidbody* Body(GameObject& root, bool kinematic) {
    auto* rb = root.AddComponent<Rigidbody>();
    rb->mass = 70;
    rb->isKinematic = kinematic;
    rb->SetFreezeRotation(true);
    rb->angularDrag = 0.05f;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    return rb;
}

// One fully positional source serves the character, and Footsteps plays through that same source
// instead of owning another. It stays silent on creation because no sound has been chosen yet.
AudioSource* Voice(GameObject& root) {
    auto* a = root.AddComponent<AudioSource>();
    a->playOnAwake = false;
    a->spatialBlend = 1;
    a->minDistance = 2;
    a->maxDistance = 60;
    root.AddComponent<Footsteps>()->source = a;
    return a;
}

// A gun in the right hand; returns its muzzle point.
Transform* Arm(GameObject& root, int weaponIndex, const char* muzzleName) {
    // The grip belongs to the figure, so F::Build must already have run on this same object.
    // Without a grip no gun is made and the result is null.
    Transform* grip = F::Find(root, F::RightHandGrip);
    if (!grip) return nullptr;
    GameObject* gun = ModelKit::Child(grip, "Weapon");
    WeaponModels::BuildGun(*gun, weaponIndex);
    // The position is read from the gun's second child, so this depends on the order in which
    // BuildGun adds its children. The new point is a sibling of that child, which lets the local
    // position be copied unchanged.
    Vector3 muzzle = gun->transform()->GetChild(1)->localPosition();
    return ModelKit::Child(*gun, muzzleName, muzzle)->transform();
}

// A mesh on a bone.
void Wear(GameObject& root, const char* bone, const std::string& name, std::shared_ptr<Mesh> mesh,
          std::shared_ptr<Material> material = nullptr) {
    // A bone that can't be found means the piece is silently left off, so a misspelt bone name
    // shows up only as missing clothing.
    Transform* b = F::Find(root, bone);
    if (!b) return;
    GameObject* part = ModelKit::MeshChild(b, name, std::move(mesh), std::move(material));
    // Copies the layer the figure has right now. The builders still call SetLayer at the end,
    // which matters where the figure's own layer has not been set yet, as with the soldier's body.
    part->layer = root.layer;
    F::Merge(root, part->GetComponent<MeshRenderer>());
}

// Paints torso and legs in the skin colour, so that whatever the separate garments leave uncovered
// looks like bare skin. Used for figures whose shirt and trousers come from OutfitModels.
HumanLook SkinOnly(const Color& skin, const Color& shoes) {
    HumanLook look;
    look.skin = look.shirt = look.pants = skin;
    look.shoes = shoes;
    return look;
}

// Walks the whole tree below the given transform and overwrites each layer it finds. Children
// added afterwards keep their own layer, so call it after the last one.
void SetLayer(Transform* t, int layer) {
    t->gameObject()->layer = layer;
    for (Transform* c : t->children()) SetLayer(c, layer);
}

}  // namespace

// --- The player --------------------------------------------------------------------------

namespace {

// Shared by the playable characters and the wardrobe's display model. Figure, wardrobe and
// animator are made in both cases; `physical` adds the collider, guns, phone and strike volumes.
void BuildPlayerBody(GameObject& root, const OutfitModels::Worn& worn, bool physical) {
    root.tag = "Player";
    root.layer = GameLayers::Player;
    F::Build(root, SkinOnly(Color::FromBytes(236, 196, 164), Color::FromBytes(235, 235, 235)));
    auto* parts = root.AddComponent<PlayerParts>();
    OutfitModels::BuildWardrobe(root, *parts, worn);
    root.AddComponent<Animator>(AnimatorControllers::Player());
    // The display model ends here, so its PlayerParts gets no weapons, phone, aim points or strike
    // volumes from this function. It also leaves before SetLayer, which is why BuildWardrobeModel
    // makes that call itself.
    if (!physical) return;

    Body(root, false);
    Voice(root);
    parts->upperBody = F::Find(root, F::Spine);
    parts->targetHitPoint = ModelKit::Child(root, "TargetHitPoint", {0, 1.3f, 0})->transform();
    parts->dummyUperRotation = ModelKit::Child(root, "DummyUperRotation", {0, 1.45f, 0})->transform();

    Transform* grip = F::Find(root, F::RightHandGrip);
    // The order must match the weapon indices BuildGun takes, since the same counter picks both
    // the name and the model.
    static const char* gunNames[WeaponModels::kWeaponCount] = {"Pistol", "SubMachineGun", "AssaultRifle", "Minigun",
                                                              "RocketLauncher"};
    // All the guns hang in the same grip, hidden, and are listed in index order so that a weapon
    // index also finds its transform.
    for (int i = 0; i < WeaponModels::kWeaponCount; ++i) {
        GameObject* gun = ModelKit::Child(grip, gunNames[i]);
        WeaponModels::BuildGun(*gun, i);
        gun->SetActive(false);
        parts->weapons.push_back(gun->transform());
        // Index 4 is the rocket launcher in the name table above, and its muzzle is where missiles
        // appear.
        if (i == 4) parts->missleSpawnPoint = gun->transform()->Find("Muzzle");
    }

    // Built on first use and then shared. The case is 0.012 deep, so its face lies at 0.006; the
    // screen spans 0.0055 to 0.0075 and so stands slightly proud of it instead of flickering in
    // the same plane.
    static const auto phone = [] {
        ShapeBuilder b;
        b.Box({}, {0.07f, 0.14f, 0.012f}, kDark);
        b.Box({0, 0.005f, 0.0065f}, {0.062f, 0.12f, 0.002f}, Color::FromBytes(90, 200, 255));
        return b.Build();
    }();
    GameObject* mobile = ModelKit::MeshChild(F::Find(root, F::RightHand), "MobilePhone", phone, nullptr, {0, -0.08f, 0.035f});
    mobile->SetActive(false);
    parts->mobilePhone = mobile;

    // Fist and foot volumes are children of the bones, so they follow the animated limbs. They are
    // triggers, which report contact without shoving anything, and stay inactive until a strike
    // needs them.
    GameObject* punch = ModelKit::Child(F::Find(root, F::RightHand), "PunchCollider", {0, -0.06f, 0});
    auto* fist = punch->AddComponent<SphereCollider>();
    fist->isTrigger = true;
    fist->radius = 0.12f;
    punch->SetActive(false);
    parts->punchCollider = punch;
    GameObject* kick = ModelKit::Child(F::Find(root, F::RightFoot), "KickCollider", {0, -0.03f, 0.08f});
    auto* foot = kick->AddComponent<SphereCollider>();
    foot->isTrigger = true;
    foot->radius = 0.15f;
    kick->SetActive(false);
    parts->kickCollider = kick;
    // Must stay last: it puts the guns, phone and strike volumes made above on the player's layer
    // as well.
    SetLayer(root.transform(), root.layer);
}

}  // namespace

void CharacterModels::BuildPlayer(GameObject& root) { BuildPlayerBody(root, {}, true); }

// Each number picks a piece for one clothing slot, and -1 leaves the slot empty. An index other
// than 1 or 2, negative ones included, gets the default outfit.
OutfitModels::Worn CharacterModels::PlayableOutfit(int index) {
    switch (index) {
        case 1: return {0, 1, 1, 0, -1, -1, 0};   // the agent: leather, black trousers, aviators
        case 2: return {3, 3, 2, 4, 5, -1, -1};   // the cyber punk: hi-vis, track pants, visor
        default: return {};                       // the street kid in tee and jeans
    }
}

// The index is clamped to the table: 1 costs 2500, -1 reads the first entry and gives 0, and 7
// reads the last and gives 5000.
int CharacterModels::PlayablePrice(int index) {
    static const int prices[kPlayableCount] = {0, 2500, 5000};
    return prices[std::clamp(index, 0, kPlayableCount - 1)];
}

// The price travels on a VehicleStats component, the same type that the vehicle menus use, and not
// on PlayerParts.
void CharacterModels::BuildPlayable(GameObject& root, int index) {
    BuildPlayerBody(root, PlayableOutfit(index), true);
    root.AddComponent<VehicleStats>()->pointsPrice = PlayablePrice(index);
}

void CharacterModels::BuildWardrobeModel(GameObject& root) {
    BuildPlayerBody(root, {}, false);
    // The shared builder has just stamped the Player tag and layer, so these resets have to follow
    // it. Otherwise a lookup by tag could pick up the display model as the player.
    root.tag = "Untagged";
    root.layer = GameLayers::Default;
    SetLayer(root.transform(), GameLayers::Default);
}

// --- Civilians ---------------------------------------------------------------------------

namespace {

// The centre drops by half the length, which keeps the waist at 0.07 above the hips whatever the
// length. A 0.46 dress is centred at -0.16 and reaches down to -0.39; a 0.34 skirt ends at -0.27.
// The 0.75 depth scale makes it oval, like the body.
std::shared_ptr<Mesh> Skirt(const Color& c, float length) {
    return ShapeBuilder().Frustum({0, -0.02f - length * 0.5f + 0.09f, 0}, 0.25f, 0.175f, length, c, {}, {1, 1, 0.75f}, 18).Build();
}

// One civilian's recipe: colours and body kind for F::Build, garments for Dress, and a flag that
// sends BuildCivilian down its scaled-down branch.
struct CivilianLook {
    const char* name;
    HumanLook look;
    OutfitModels::Worn worn;
    bool woman;
};

// Expects an index already wrapped to 0 to 5; anything outside 0 to 4 falls through to the jogger.
// Colours a case doesn't set keep HumanLook's defaults. BuildCivilian tests the same numbers for
// extra pieces, so reordering the cases means changing both.
CivilianLook LookOf(int i) {
    HumanLook h;
    switch (i) {
        case 0:  // businessman: grey suit, red tie, round glasses
            h.skin = Color::FromBytes(226, 184, 150);
            h.shirt = Color::FromBytes(92, 96, 104);
            h.pants = Color::FromBytes(60, 62, 70);
            h.hair = Color::FromBytes(50, 40, 30);
            h.shoes = Color::FromBytes(40, 26, 20);
            return {"CivilianBusinessman", h, {-1, -1, -1, -1, -1, -1, 1}, false};
        case 1:  // tourist: flower shirt, shorts, cap, aviators
            return {"CivilianTourist", h, {2, 2, 0, -1, -1, 0, 0}, false};
        case 2:  // old man: cardigan, fedora, beard
            h.shirt = Color::FromBytes(140, 100, 70);
            h.pants = Color::FromBytes(110, 110, 104);
            h.shoes = Color::FromBytes(60, 40, 30);
            return {"CivilianOldMan", h, {-1, -1, 1, -1, -1, 2, 1}, false};
        case 3:  // woman in a red dress with long dark hair
            h.skin = Color::FromBytes(200, 150, 112);
            h.shirt = Color::FromBytes(200, 30, 60);
            // Legs in the skin colour stay bare below the hem. The pelvis is repainted in
            // BuildCivilian once the skirt is on.
            h.pants = h.skin;
            h.hair = Color::FromBytes(30, 22, 20);
            h.shoes = Color::FromBytes(200, 30, 60);
            h.kind = BodyMesh::Kind::Female;
            h.hairStyle = BodyMesh::HairStyle::Long;
            return {"CivilianWomanDress", h, {-1, -1, -1, -1, -1, -1, -1}, true};
        case 4:  // woman in a blouse and denim skirt with a blonde ponytail
            h.skin = Color::FromBytes(240, 206, 180);
            h.shirt = Color::FromBytes(250, 150, 180);
            h.pants = h.skin;
            h.hair = Color::FromBytes(226, 190, 110);
            h.shoes = Color::FromBytes(240, 240, 240);
            h.kind = BodyMesh::Kind::Female;
            h.hairStyle = BodyMesh::HairStyle::Ponytail;
            return {"CivilianWomanCasual", h, {-1, -1, -1, 3, -1, -1, -1}, true};
        default:  // jogger: neon top, black leggings, shades
            h.skin = Color::FromBytes(150, 100, 70);
            h.shirt = Color::FromBytes(120, 240, 60);
            h.pants = Color::FromBytes(30, 30, 36);
            h.hair = Color::FromBytes(40, 26, 20);
            h.shoes = Color::FromBytes(255, 90, 40);
            h.kind = BodyMesh::Kind::Female;
            h.hairStyle = BodyMesh::HairStyle::Ponytail;
            return {"CivilianJogger", h, {-1, -1, -1, -1, -1, -1, 2}, true};
    }
}

}  // namespace

void CharacterModels::BuildCivilian(GameObject& root, int lookIndex) {
    // Wraps any integer into the valid range. In C++ the remainder keeps the sign, hence the
    // second step: -1 gives -1, then 5, and stays 5, while 8 gives 2, then 8, then 2.
    const int i = ((lookIndex % kCivilianLooks) + kCivilianLooks) % kCivilianLooks;
    CivilianLook c = LookOf(i);
    root.layer = GameLayers::Civilians;
    root.tag = "Civilian";
    // Made before the figure so that it comes ahead of the figure's own children; the drop point
    // is found by its place as child 0.
    ModelKit::Child(root, "CashDropPoint", {0, 0, 0.6f});
    F::Build(root, c.look);
    OutfitModels::Dress(root, c.worn);
    // Each look's own pieces, made once: the traffic spawns civilians all the time.
    struct Extras {
        std::shared_ptr<Mesh> skirt, band;
    };
    // One slot per look, filled the first time that look is spawned. The empty-pointer tests below
    // decide whether a mesh still has to be made.
    static Extras made[kCivilianLooks];
    Extras& x = made[i];
    if (c.woman) {
        root.transform()->SetLocalScale({0.95f, 0.95f, 0.95f});
        // The waist above a skirt is the skirt's cloth, not bare skin.
        auto* body = root.GetComponent<SkinnedBody>();
        if (i == 3) {
            if (!x.skirt) x = {Skirt(c.look.shirt, 0.46f), nullptr};
            Wear(root, F::Hips, "Dress", x.skirt);
            body->paint[BodyMesh::Pelvis] = c.look.shirt;
        } else if (i == 4) {
            const Color denim = Color::FromBytes(70, 100, 160);
            if (!x.skirt) x = {Skirt(denim, 0.34f), nullptr};
            Wear(root, F::Hips, "Skirt", x.skirt);
            body->paint[BodyMesh::Pelvis] = denim;
        } else {
            // The jogger is the only look left in this branch. Her headband shares the orange of
            // her shoes.
            if (!x.band)
                x = {nullptr, ShapeBuilder().Cylinder({0, 0.17f, -0.005f}, 0.106f, 0.03f, Color::FromBytes(255, 90, 40), {-10, 0, 0}, 18)
                                  .Build()};
            Wear(root, F::Head, "Headband", x.band);
        }
    } else if (i == 0) {
        // The lambda reads this call's colours but runs only once. That works because only look 0
        // gets here, and its shirt colour is the same each time.
        static const auto tie = [&] {
            ShapeBuilder t;
            t.Box({0, 0.13f, 0.113f}, {0.04f, 0.2f, 0.012f}, Color::FromBytes(190, 30, 40));
            t.Box({0, 0.24f, 0.11f}, {0.1f, 0.04f, 0.02f}, Color::FromBytes(245, 245, 245));
            // Two mirrored lapels: s is -1, then 1, which flips both the sideways offset and the
            // 15 degree lean. Darkening the shirt colour to 0.8 sets them off from the jacket.
            for (int s = -1; s <= 1; s += 2)
                t.Box({s * 0.07f, 0.16f, 0.111f}, {0.06f, 0.16f, 0.01f}, c.look.shirt * 0.8f, {0, 0, s * 15.0f});
            return t.Build();
        }();
        Wear(root, F::Chest, "SuitFront", tie);
        static const auto briefcase = [] {
            ShapeBuilder b;
            b.Box({0, -0.2f, 0}, {0.1f, 0.3f, 0.4f}, Color::FromBytes(60, 36, 24));
            b.Box({0, -0.03f, 0}, {0.02f, 0.04f, 0.12f}, kDark);
            return b.Build();
        }();
        Wear(root, F::LeftHand, "Briefcase", briefcase);
    } else if (i == 2) {
        // The cardigan is the shirt's colour with long sleeves and a button band.
        auto* sleeves = ModelKit::Child(root, "Cardigan")->AddComponent<BodyPaint>();
        // The long sleeves are paint, not a mesh: a coat over the lower arms in the shirt's
        // colour, registered with the skinned body through its own component.
        sleeves->coats = {{BodyMesh::LowerArm, c.look.shirt}};
        root.GetComponent<SkinnedBody>()->AddPaint(sleeves);
        static const auto buttons =
            ShapeBuilder().Box({0, 0.06f, 0.121f}, {0.02f, 0.3f, 0.006f}, Color::FromBytes(230, 220, 200)).Build();
        Wear(root, F::Chest, "CardiganButtons", buttons);
        // The cane is 0.85 long and centred 0.4 below the hand bone, so about 0.025 shows above
        // the hand and the rest reaches down towards the ground.
        static const auto cane = ShapeBuilder().Cylinder({0, -0.4f, 0.02f}, 0.012f, 0.85f, Color::FromBytes(90, 60, 40)).Build();
        Wear(root, F::RightHand, "Cane", cane);
    }
    SetLayer(root.transform(), GameLayers::Civilians);
    root.AddComponent<Animator>(AnimatorControllers::Civilian());
    Body(root, false);
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = 1.2f;
    // Radius and height repeat the capsule from Body, so paths are planned for the space the
    // collider really fills. Change them together.
    agent->radius = 0.3f;
    agent->height = 1.8f;
    agent->SetEnabled(false);  // woken by the player's detector
    Voice(root);
}

// --- Enemies -----------------------------------------------------------------------------

void CharacterModels::BuildSoldier(GameObject& root) {
    root.layer = GameLayers::Enemies;
    root.tag = "Soldier";
    // The figure goes on this child and not on the root, and it is created first so that it is
    // child 0. Clothes, vest and gun therefore take `*body`, while animator, physics and audio
    // stay on the root.
    GameObject* body = ModelKit::Child(root, "Body");
    HumanLook look;
    look.skin = Color::FromBytes(210, 160, 124);
    look.shirt = Color::FromBytes(96, 104, 64);
    look.pants = Color::FromBytes(96, 104, 64);
    look.shoes = Color::FromBytes(50, 40, 30);
    F::Build(*body, look);
    OutfitModels::Dress(*body, {-1, 4, -1, 2, -1, -1, -1});
    static const auto helmet = ShapeBuilder()
                                   .Sphere({0, 0.16f, -0.005f}, 0.135f, Color::FromBytes(80, 88, 56), {1, 0.72f, 1.08f}, {}, 16)
                                   .Box({0, 0.2f, 0.11f}, {0.1f, 0.03f, 0.02f}, kDark)
                                   .Build();
    static const auto vest = [] {
        ShapeBuilder b;
        b.Frustum({0, 0.08f, 0.004f}, 0.212f, 0.204f, 0.32f, Color::FromBytes(60, 66, 44), {}, {1, 1, 0.68f}, 20);
        // Three pouches, 0.08 wide and 0.1 apart, which leaves gaps of 0.02.
        for (int i = -1; i <= 1; ++i) b.Box({i * 0.1f, 0.0f, 0.15f}, {0.08f, 0.1f, 0.04f}, Color::FromBytes(70, 76, 50));
        return b.Build();
    }();
    Wear(*body, F::Head, "Helmet", helmet);
    Wear(*body, F::Chest, "Vest", vest);
    // The muzzle point's name differs from the \"BulletSpawnPoint\" of the other shooters, so code
    // that looks it up by name must use the right one for each.
    Arm(*body, 2, "BulletSpawnLocation");
    // Hangs on the root at about head height, so animation of the bones doesn't move it. At 0.35
    // forward it lies just outside the 0.3 capsule.
    ModelKit::Child(root, "DetectionPt", {0, 1.5f, 0.35f});
    SetLayer(root.transform(), GameLayers::Enemies);
    root.AddComponent<Animator>(AnimatorControllers::Soldier());
    // Kinematic, so forces and collisions don't move the soldier, unlike the robot and the
    // gangster.
    Body(root, true);
    Voice(root);
}

// `airborne` changes four things: the parachute is shown, the animator is off, the agent is off
// and the drag is raised. Whatever handles the landing has to deal with all four.
void CharacterModels::BuildRobotShooter(GameObject& root, bool airborne) {
    root.layer = GameLayers::Enemies;
    root.tag = "Flesh";
    HumanLook look;
    look.skin = Color::FromBytes(70, 74, 82);
    look.hair = Color::FromBytes(40, 42, 48);
    look.shirt = Color::FromBytes(120, 126, 136);
    look.pants = Color::FromBytes(80, 84, 92);
    look.shoes = Color::FromBytes(30, 30, 34);
    look.kind = BodyMesh::Kind::Robot;
    look.hairStyle = BodyMesh::HairStyle::None;
    F::Build(root, look);
    static const auto helmet = [] {
        ShapeBuilder b;
        b.Sphere({0, 0.12f, 0}, 0.13f, Color::FromBytes(160, 166, 176), {0.95f, 1.05f, 1.05f}, {}, 16);
        b.Box({0, 0.21f, -0.02f}, {0.04f, 0.06f, 0.2f}, Color::FromBytes(60, 64, 72));  // crest
        for (int s = -1; s <= 1; s += 2) b.Cylinder({s * 0.125f, 0.12f, 0}, 0.04f, 0.03f, Color::FromBytes(60, 64, 72), {0, 0, 90}, 10);
        return b.Build();
    }();
    // Visor and core are separate meshes because Wear takes one material for a whole mesh, and
    // only these two parts glow.
    static const auto visor = ShapeBuilder().Box({0, 0.12f, 0.12f}, {0.16f, 0.04f, 0.03f}, Color::FromBytes(255, 40, 30)).Build();
    static const auto chest = [] {
        ShapeBuilder b;
        b.Box({0, 0.1f, 0.02f}, {0.42f, 0.3f, 0.27f}, Color::FromBytes(150, 156, 166));
        b.Box({0, 0.12f, 0.156f}, {0.12f, 0.12f, 0.01f}, Color::FromBytes(60, 64, 72));
        b.Box({0, 0.12f, -0.14f}, {0.3f, 0.3f, 0.12f}, Color::FromBytes(70, 74, 82));  // power pack
        b.Cylinder({0.12f, 0.35f, -0.16f}, 0.008f, 0.3f, kDark);                        // antenna
        for (int s = -1; s <= 1; s += 2) b.Sphere({s * 0.25f, 0.2f, 0}, 0.1f, Color::FromBytes(130, 136, 146), {1, 0.7f, 1.1f}, {}, 12);
        return b.Build();
    }();
    // The dark panel behind it ends at 0.161 and the core reaches 0.164, so the light sits just in
    // front of the panel.
    static const auto core = ShapeBuilder().Box({0, 0.12f, 0.162f}, {0.06f, 0.06f, 0.004f}, Color::FromBytes(255, 60, 40)).Build();
    // Symmetrical from left to right, so one mesh serves both legs.
    static const auto shin = ShapeBuilder()
                                 .Box({0, -0.15f, 0.05f}, {0.12f, 0.3f, 0.06f}, Color::FromBytes(150, 156, 166))
                                 .Sphere({0, 0.0f, 0.05f}, 0.06f, Color::FromBytes(100, 104, 112), {1, 1, 0.7f}, {}, 10)
                                 .Build();
    auto glow = ModelKit::Glow(Color::white());
    Wear(root, F::Head, "Helmet", helmet);
    Wear(root, F::Head, "Visor", visor, glow);
    Wear(root, F::Chest, "ChestPlate", chest);
    Wear(root, F::Chest, "Core", core, glow);
    Wear(root, F::LeftLowerLeg, "ShinGuard", shin);
    Wear(root, F::RightLowerLeg, "ShinGuard", shin);
    Arm(root, 2, "BulletSpawnPoint");

    GameObject* chute = ModelKit::Child(root, "Parachute", {0, 1.45f, -0.1f});
    PropModels::BuildParachute(*chute);
    // The parachute is built either way and merely hidden for a robot that starts on the ground.
    chute->SetActive(airborne);
    SetLayer(root.transform(), GameLayers::Enemies);

    auto* anim = root.AddComponent<Animator>(AnimatorControllers::RobotShooter());
    if (airborne) anim->SetEnabled(false);  // switched on when it lands
    Rigidbody* rb = Body(root, false);
    // Replaces the 70 that Body has just set, so it must come after that call.
    rb->mass = 90;
    if (airborne) rb->drag = 6;  // drifts down under the canopy
    // Sits on the same object as the solid capsule. As a trigger it notices others within 18
    // without pushing them, and the agent's stopping distance of 8 lies well inside that range.
    auto* sense = root.AddComponent<SphereCollider>();
    sense->isTrigger = true;
    sense->center = {0, 1, 0};
    sense->radius = 18;
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = 2.5f;
    agent->stoppingDistance = 8;
    agent->radius = 0.35f;
    agent->height = 1.9f;
    if (airborne) agent->SetEnabled(false);
    Voice(root);
}

void CharacterModels::BuildRunner(GameObject& root) {
    root.layer = GameLayers::Runners;
    root.tag = "Runner";
    F::Build(root, SkinOnly(Color::FromBytes(226, 184, 150), Color::FromBytes(250, 250, 250)));
    OutfitModels::Dress(root, {0, 3, 0, 5, 2, -1, -1});
    SetLayer(root.transform(), GameLayers::Runners);
    root.AddComponent<Animator>(AnimatorControllers::Runner());
    // Kinematic, and without an agent or a gun: nothing added here steers the runner apart from
    // its animator.
    Body(root, true);
    auto* sense = root.AddComponent<SphereCollider>();
    sense->isTrigger = true;
    sense->center = {0, 1, 0};
    sense->radius = 8;
    Voice(root);
}

void CharacterModels::BuildGangster(GameObject& root, int variant) {
    root.layer = GameLayers::Enemies;
    root.tag = "Flesh";
    // Even variants take the first outfit and the submachine gun, odd ones the second and the
    // pistol. Negative odd numbers leave -1, which is not 0, so they count as odd too.
    bool first = variant % 2 == 0;
    F::Build(root, SkinOnly(Color::FromBytes(200, 150, 112), Color::FromBytes(240, 240, 240)));
    if (first) OutfitModels::Dress(root, {3, 1, 1, -1, 0, 0, -1});
    else OutfitModels::Dress(root, {1, 0, 2, 5, -1, 1, 2});
    static const auto chain = [] {
        ShapeBuilder b;
        for (int i = 0; i < 12; ++i) {
            // Twelve beads along an arc from 27 to 153 degrees. The ends hang at a height of about
            // 0.186 and the middle beads at about 0.12, where they meet the pendant, whose top is
            // at 0.125.
            float a = Mathf::PI * (0.15f + 0.7f * i / 11);
            b.Sphere({std::cos(a) * 0.1f, 0.24f - std::sin(a) * 0.12f, 0.12f}, 0.012f, Color::FromBytes(230, 190, 60));
        }
        b.Box({0, 0.1f, 0.125f}, {0.04f, 0.05f, 0.01f}, Color::FromBytes(230, 190, 60));
        return b.Build();
    }();
    Wear(root, F::Chest, "Chain", chain);
    Arm(root, first ? 1 : 0, "BulletSpawnPoint");
    SetLayer(root.transform(), GameLayers::Enemies);
    root.AddComponent<Animator>(AnimatorControllers::Gangster());
    Body(root, false);
    auto* sense = root.AddComponent<SphereCollider>();
    sense->isTrigger = true;
    sense->center = {0, 1, 0};
    sense->radius = 15;
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = 3;
    agent->stoppingDistance = 6;
    agent->radius = 0.35f;
    Voice(root);
}

}  // namespace nh
