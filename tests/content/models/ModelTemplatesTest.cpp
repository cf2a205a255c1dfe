/*
 * Checks the objects that ModelLibrary's templates become once instantiated: the player's wardrobe
 * and guns, vehicles, characters, explosives and effects. A typical test copies a template into
 * the fixture's world, reads a parts component such as PlayerParts or VehicleParts, and compares
 * it with the children, names and flags found in the hierarchy. Frames are stepped where the
 * result depends on updates, such as mesh merging, spinning barrels or timed removal. Child order,
 * child names, layers and tags are treated as a contract, so reordering or renaming pieces of a
 * model can fail tests here even when it looks the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/models/EffectModels.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/OutfitModels.hpp"
#include "content/models/HumanFigure.hpp"
#include "content/models/OutfitPiece.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/models/VehicleParts.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/core/TemplatePool.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/combat/TNT.hpp"
#include "game/menus/VehicleStats.hpp"
#include "game/player/FireChecker.hpp"
#include "game/player/WeaponStats.hpp"
#include "packages/driving/CarController.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class ModelTemplatesTest : public testing::EngineFixture {};

// Gives null both when the child index is past the end and when that child has no ParticleSystem.
// The count is checked first so that GetChild is not asked for a missing child.
ParticleSystem* ParticlesOfChild(GameObject* go, int child) {
    if (go->transform()->childCount() <= child) return nullptr;
    return go->transform()->GetChild(child)->gameObject()->GetComponent<ParticleSystem>();
}

TEST_F(ModelTemplatesTest, PlayerCarriesEveryWardrobePieceWithTheDefaultsWorn) {
    GameObject* player = Instantiate(ModelLibrary::Player());
    auto* parts = player->GetComponent<PlayerParts>();
    ASSERT_NE(parts, nullptr);
    using C = OutfitModels::Category;
    // The list is a reference into the player's own PlayerParts, so a row is only usable while
    // that player exists. At most one piece per category is worn. Since worn is compared with the
    // loop index, -1 matches no piece and all of them must then be off.
    struct Row {
        C category;
        std::vector<Ref<GameObject>>& list;
        int count;
        int worn;  // -1: none
    } rows[] = {{C::Shirt, parts->shirts, 5, 0}, {C::Pent, parts->pents, 5, 0}, {C::Face, parts->faces, 3, 0},
                {C::Jacket, parts->jackets, 6, -1}, {C::Mask, parts->masks, 6, -1}, {C::Hat, parts->hats, 3, -1},
                {C::Glasses, parts->glasses, 3, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(OutfitModels::CategoryName(r.category));
        // Has to stop the test on a mismatch, because the loop below indexes the list up to this
        // count. The next line ties the same number to OutfitModels, so adding a piece means
        // changing the table here too.
        ASSERT_EQ(int(r.list.size()), r.count);
        EXPECT_EQ(OutfitModels::Count(r.category), r.count);
        for (int i = 0; i < r.count; ++i) {
            GameObject* piece = r.list[size_t(i)].get();
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(piece->transform()->IsChildOf(player->transform()));
            // No frame has been stepped yet, so the worn and hidden states must already be right
            // in the fresh copy.
            EXPECT_EQ(piece->activeSelf(), i == r.worn) << i;
            auto* tag = piece->GetComponent<VehicleStats>();
            ASSERT_NE(tag, nullptr);
            // Piece 0 of shirts, trousers and skins is the free default; every other piece is sold.
            bool free = i == 0 && (r.category == C::Shirt || r.category == C::Pent || r.category == C::Face);
            // Tests both directions at once: a default with a price fails, and so does a sold
            // piece priced at zero. Hat 0, for example, has index 0 but is not in a free category,
            // so its price must not be zero.
            EXPECT_EQ(tag->pointsPrice == 0, free) << i;
            auto* op = piece->GetComponent<OutfitPiece>();
            ASSERT_NE(op, nullptr);
            EXPECT_FALSE(op->parts.empty());
            for (auto& p : op->parts) EXPECT_EQ(p->activeSelf(), i == r.worn);
        }
    }
}

TEST_F(ModelTemplatesTest, ShowingAndHidingAPieceSwitchesAllItsParts) {
    GameObject* player = Instantiate(ModelLibrary::Player());
    auto* parts = player->GetComponent<PlayerParts>();
    StepFrames(1);
    GameObject* shirt0 = parts->shirts[0].get();
    GameObject* jacket = parts->jackets[5].get();
    auto* shirtParts = shirt0->GetComponent<OutfitPiece>();
    auto* jacketParts = jacket->GetComponent<OutfitPiece>();
    // Sleeves live under the arm bones, away from the piece object.
    EXPECT_GT(shirtParts->parts.size(), 2u);

    shirt0->SetActive(false);
    jacket->SetActive(true);
    StepFrames(1);
    // The parts hang under bones rather than under the piece, so switching the piece object does
    // not reach them through the hierarchy. It takes OutfitPiece's list to carry the change over,
    // and activeInHierarchy shows what really ends up visible.
    for (auto& p : shirtParts->parts) EXPECT_FALSE(p->activeInHierarchy());
    for (auto& p : jacketParts->parts) EXPECT_TRUE(p->activeInHierarchy());

    // Hiding the whole character and showing it again keeps what was worn.
    player->SetActive(false);
    // No frame runs between showing the player and the checks, so the parts must be right at once.
    // The risk is that reactivating the character switches on parts whose piece was taken off,
    // such as those of shirt 0.
    player->SetActive(true);
    for (auto& p : shirtParts->parts) EXPECT_FALSE(p->activeInHierarchy());
    for (auto& p : jacketParts->parts) EXPECT_TRUE(p->activeInHierarchy());
}

TEST_F(ModelTemplatesTest, WornPiecesMergeIntoTheBodysOneSkinnedMesh) {
    GameObject* player = Instantiate(ModelLibrary::Player());
    auto* parts = player->GetComponent<PlayerParts>();
    StepFrames(1);
    auto* skin = player->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    // Only the count is kept, not the mesh. Later checks go through skin->mesh again, so they hold
    // whether a merge edits the mesh or puts a new one in its place.
    const int tris = skin->mesh->triangleCount();
    ASSERT_TRUE(skin->farMesh);
    const int farTris = skin->farMesh->triangleCount();

    GameObject* hat = parts->hats[0].get();
    hat->SetActive(true);
    StepFrames(1);
    EXPECT_GT(skin->mesh->triangleCount(), tris);
    // The hat draws as part of the body, not on its own; on the far mesh a detailed part is a box.
    int farAdded = 0;
    for (auto& p : hat->GetComponent<OutfitPiece>()->parts) {
        if (auto* r = p->GetComponent<MeshRenderer>()) {
            EXPECT_FALSE(r->enabled());
            const int n = r->mesh->triangleCount();
            // Works out what the part should cost on the far mesh. Above 250 triangles it counts
            // as a box, six faces of two triangles, so 12; at 250 or below it counts in full.
            // Parts of 400 and 80 triangles would add 12 + 80 = 92.
            farAdded += n > 250 ? 12 : n;
        }
    }
    // An exact match, so the 250 limit and the box's 12 triangles must change here whenever the
    // merging rule changes.
    EXPECT_EQ(skin->farMesh->triangleCount() - farTris, farAdded);
    hat->SetActive(false);
    StepFrames(1);
    EXPECT_EQ(skin->mesh->triangleCount(), tris);  // back to the body it had

    // A jacket colours the arms in its sleeves' cloth.
    const Color purple = Color::FromBytes(110, 50, 160);
    // Counts vertices, not triangles, in the mesh the skin holds at the moment of the call. Both
    // colours are reduced to 8 bits per channel first, so tiny float differences do not hide a
    // match.
    auto count = [&](const Color& c) {
        int n = 0;
        for (const Color& v : skin->mesh->colors) n += (v.ToRGBA8() == c.ToRGBA8());
        return n;
    };
    // Purple must be absent before the jacket goes on; otherwise the count after it would prove
    // nothing.
    EXPECT_EQ(count(purple), 0);
    parts->jackets[5]->SetActive(true);
    StepFrames(1);
    EXPECT_GT(count(purple), 100);

    // Walkers dressed alike share one mesh.
    GameObject* a = Instantiate(ModelLibrary::Civilian(2));
    GameObject* b = Instantiate(ModelLibrary::Civilian(2));
    StepFrames(1);
    // Compares the mesh handles, not the geometry: two separate meshes with equal vertices would
    // fail. Because the mesh is shared, an edit made in place for one walker would show on the
    // other.
    EXPECT_EQ(a->GetComponentInChildren<SkinnedMeshRenderer>()->mesh, b->GetComponentInChildren<SkinnedMeshRenderer>()->mesh);
    EXPECT_EQ(a->GetComponentInChildren<SkinnedMeshRenderer>()->farMesh, b->GetComponentInChildren<SkinnedMeshRenderer>()->farMesh);
}

// A skin dresses the player's bare body, but over a civilian's own look it leaves the clothes:
// the old man's grey trousers stay grey under his dark skin, and the tourist's knees below his
// shorts are his skin, not the trousers he does not wear.
TEST_F(ModelTemplatesTest, ASkinLeavesACiviliansClothesAndShortsBareTheKnees) {
    GameObject* oldMan = Instantiate(ModelLibrary::Civilian(2));
    GameObject* tourist = Instantiate(ModelLibrary::Civilian(1));
    StepFrames(1);
    auto count = [](GameObject* go, const Color& c) {
        int n = 0;
        for (const Color& v : go->GetComponentInChildren<SkinnedMeshRenderer>()->mesh->colors)
            n += v.ToRGBA8() == c.ToRGBA8();
        return n;
    };
    EXPECT_GT(count(oldMan, Color::FromBytes(110, 110, 104)), 200);  // his trousers
    // A default HumanLook supplies the trouser colour a look has when none is chosen. Not one
    // vertex may carry it, which catches the default leaking through where the shorts end.
    EXPECT_EQ(count(tourist, HumanLook{}.pants), 0);                 // no trousers under the shorts
}

TEST_F(ModelTemplatesTest, PlayerHasHiddenGunsMeleeVolumesPhoneAndAimPoint) {
    GameObject* player = Instantiate(ModelLibrary::Player());
    auto* parts = player->GetComponent<PlayerParts>();
    EXPECT_EQ(player->tag, "Player");
    EXPECT_NE(player->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(player->GetComponent<AudioSource>(), nullptr);
    // Stops the test if the size is wrong, since the loop below and the weapons[4] lookup rely on
    // five entries.
    ASSERT_EQ(parts->weapons.size(), 5u);
    const char* names[] = {"Pistol", "SubMachineGun", "AssaultRifle", "Minigun", "RocketLauncher"};
    for (int i = 0; i < 5; ++i) {
        // The order matters as well as the names: index 4 must be the rocket launcher, and the
        // missile spawn point is required to sit beneath that entry.
        EXPECT_EQ(parts->weapons[size_t(i)]->gameObject()->name, names[i]);
        EXPECT_FALSE(parts->weapons[size_t(i)]->gameObject()->activeSelf());
        EXPECT_NE(parts->weapons[size_t(i)]->gameObject()->GetComponent<WeaponStats>(), nullptr);
    }
    ASSERT_TRUE(parts->missleSpawnPoint);
    EXPECT_TRUE(parts->missleSpawnPoint->IsChildOf(parts->weapons[4].get()));
    for (GameObject* melee : {parts->punchCollider.get(), parts->kickCollider.get()}) {
        ASSERT_NE(melee, nullptr);
        EXPECT_FALSE(melee->activeSelf());
        auto* sphere = melee->GetComponent<SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_TRUE(sphere->isTrigger);
    }
    ASSERT_TRUE(parts->mobilePhone);
    EXPECT_FALSE(parts->mobilePhone->activeSelf());
    ASSERT_TRUE(parts->targetHitPoint);
    EXPECT_GT(parts->targetHitPoint->position().y, 1.0f);
    EXPECT_TRUE(parts->upperBody);
    EXPECT_TRUE(parts->dummyUperRotation);
}

TEST_F(ModelTemplatesTest, EachGunHasShellsThenMuzzleFlashAndItsStats) {
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        GameObject* gun = Instantiate(ModelLibrary::Gun(i));
        // The effects are found by child index, shells at 0 and muzzle flash at 1. A new child
        // placed ahead of them would shift both.
        ParticleSystem* shells = ParticlesOfChild(gun, 0);
        ParticleSystem* muzzle = ParticlesOfChild(gun, 1);
        ASSERT_NE(shells, nullptr);
        ASSERT_NE(muzzle, nullptr);
        EXPECT_NE(shells, muzzle);
        // A gun fires only when its owner plays the effects.
        EXPECT_FALSE(shells->isPlaying());
        EXPECT_FALSE(muzzle->isPlaying());
        auto* stats = gun->GetComponent<WeaponStats>();
        ASSERT_NE(stats, nullptr);
        // This value works as a delay, not a speed: the comparison after the loop wants the
        // minigun's to be lower than the pistol's.
        EXPECT_GT(stats->fireRate, 0);
        EXPECT_GT(stats->soundRate, 0);
        EXPECT_TRUE(bool(stats->bulletSFX));
        // Comparing the two truth values checks that gun 4 has this object and that the other four
        // do not.
        EXPECT_EQ(bool(stats->bzookaFlesh), i == 4);
        if (i == 4) {
            EXPECT_FALSE(stats->bzookaFlesh->activeSelf());
        }
    }
    // Faster guns fire faster.
    EXPECT_LT(Instantiate(ModelLibrary::Minigun())->GetComponent<WeaponStats>()->fireRate,
              Instantiate(ModelLibrary::Pistol())->GetComponent<WeaponStats>()->fireRate);
}

// Nothing here turns the barrels directly. Playing and stopping the muzzle flash, child 1, is the
// only signal given, so the spin has to follow that particle system's state.
TEST_F(ModelTemplatesTest, MinigunBarrelsTurnOnlyWhileItFires) {
    GameObject* gun = Instantiate(ModelLibrary::Minigun());
    Transform* barrels = gun->transform()->Find("Barrels");
    ASSERT_NE(barrels, nullptr);
    StepFrames(5);
    Quaternion still = barrels->localRotation();
    EXPECT_LT(Quaternion::Angle(still, Quaternion::identity()), 1e-3f);

    ParticlesOfChild(gun, 1)->Play();
    StepFrames(30);
    Quaternion spinning = barrels->localRotation();
    // The angle between two rotations ignores whole turns, so barrels that made an exact full
    // revolution in these 30 frames would read as still. Keep that in mind when changing the spin
    // speed or the frame count.
    EXPECT_GT(Quaternion::Angle(still, spinning), 1.0f);

    ParticlesOfChild(gun, 1)->Stop();
    StepFrames(60);  // spun down
    Quaternion a = barrels->localRotation();
    StepFrames(5);
    // Compares two poses taken five frames apart rather than against identity, because the barrels
    // may come to rest at any angle.
    EXPECT_LT(Quaternion::Angle(a, barrels->localRotation()), 1e-3f);
}

TEST_F(ModelTemplatesTest, HelicopterHasHeliPivotBodyRotorsAndWeaponPivots) {
    GameObject* heli = Instantiate(ModelLibrary::Helicopter());
    EXPECT_EQ(heli->tag, "heli");
    Transform* pivot = heli->transform()->Find("HeliPivot");
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->parent(), heli->transform());
    EXPECT_NE(heli->GetComponent<Rigidbody>(), nullptr);
    auto* parts = heli->GetComponent<VehicleParts>();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->heliPivot.get(), pivot);
    ASSERT_TRUE(parts->copterBody);
    // The body and HeliPivot are siblings under the root, while the main rotor must be somewhere
    // below the body so that it moves along with it.
    EXPECT_EQ(parts->copterBody->parent(), heli->transform());
    ASSERT_TRUE(parts->mainRotor);
    ASSERT_TRUE(parts->tailRotor);
    EXPECT_TRUE(parts->mainRotor->IsChildOf(parts->copterBody.get()));
    ASSERT_EQ(parts->weaponPivots.size(), 3u);
    const char* names[] = {"GunPivot", "RocketPodRight", "RocketPodLeft"};
    for (int i = 0; i < 3; ++i) {
        GameObject* p = parts->weaponPivots[size_t(i)].get();
        EXPECT_EQ(p->name, names[i]);
        EXPECT_NE(p->GetComponent<AudioSource>(), nullptr);
        EXPECT_NE(p->GetComponent<ParticleSystem>(), nullptr);
    }
}

TEST_F(ModelTemplatesTest, DrivableVehiclesCarryTheirRigAndParts) {
    for (const Template* t : {&ModelLibrary::Saloon(), &ModelLibrary::SportsCar(), &ModelLibrary::Van(),
                              &ModelLibrary::Humvee(), &ModelLibrary::PoliceCar(), &ModelLibrary::GunTruck()}) {
        SCOPED_TRACE(t->name());
        GameObject* car = Instantiate(*t);
        auto* controller = car->GetComponent<CarController>();
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->wheels.size(), 4u);
        // Collects the distinct wheel models. If two wheel entries pointed at the same one, the
        // set would hold three and the size check after the loop would fail.
        std::set<Transform*> visuals;
        for (auto& w : controller->wheels) {
            ASSERT_TRUE(w.visual);
            visuals.insert(w.visual.get());
            // Each wheel's model sits on its own side and axle.
            Vector3 local = car->transform()->InverseTransformPoint(w.visual->position());
            // The position is taken into the car's own space, so the car's placement in the world
            // does not matter. Negative x is left and positive z is front: a wheel at x -0.8, z
            // 1.4 must be flagged left and front.
            EXPECT_EQ(local.x < 0, w.left);
            EXPECT_EQ(local.z > 0, w.front);
        }
        EXPECT_EQ(visuals.size(), 4u);
        auto* parts = car->GetComponent<VehicleParts>();
        ASSERT_NE(parts, nullptr);
        EXPECT_TRUE(parts->seat);
        EXPECT_TRUE(parts->doorLeft);
        EXPECT_NE(car->GetComponent<Rigidbody>(), nullptr);
    }
    GameObject* police = Instantiate(ModelLibrary::PoliceCar());
    auto* lights = police->GetComponent<VehicleParts>();
    EXPECT_FALSE(lights->lightGroup1.empty());
    EXPECT_FALSE(lights->lightGroup2.empty());
    EXPECT_FALSE(lights->headLights.empty());
}

TEST_F(ModelTemplatesTest, GunTruckHidesItsSecondChildWhileDrivenAndMarksItsGuns) {
    GameObject* truck = Instantiate(ModelLibrary::GunTruck());
    EXPECT_NE(truck->GetComponent<FireChecker>(), nullptr);
    auto* parts = truck->GetComponent<VehicleParts>();
    // Guards the GetChild(1) call below. The object hidden while driving is pinned to that index,
    // so children cannot be reordered freely.
    ASSERT_GE(truck->transform()->childCount(), 2);
    EXPECT_EQ(truck->transform()->GetChild(1)->gameObject(), parts->hiddenWhileDriven.get());
    Transform* gun = truck->transform()->Find("Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(parts->gunPivot.get(), gun);
    ASSERT_TRUE(parts->gunMuzzle);
    EXPECT_TRUE(parts->gunMuzzle->IsChildOf(gun));
    ASSERT_TRUE(parts->gunFlash);
    EXPECT_FALSE(parts->gunFlash->activeSelf());
    EXPECT_NE(truck->transform()->Find("BulletsParent"), nullptr);
}

TEST_F(ModelTemplatesTest, TankTracksShareTheMaterialTheControllerScrolls) {
    GameObject* tank = Instantiate(ModelLibrary::Tank());
    auto* parts = tank->GetComponent<VehicleParts>();
    ASSERT_TRUE(parts->trackMaterial);
    for (const char* side : {"TrackLeft", "TrackRight"}) {
        Transform* t = tank->transform()->Find(side);
        ASSERT_NE(t, nullptr);
        // Both tracks must point at the very material held in VehicleParts, not at equal copies.
        // Scrolling that one object then moves both tracks.
        EXPECT_EQ(t->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial(), parts->trackMaterial.get());
    }
    EXPECT_EQ(parts->wheels.size(), 8u);
    EXPECT_TRUE(parts->turret);
    EXPECT_TRUE(parts->barrel);
    EXPECT_TRUE(parts->missileSpawnPoint->IsChildOf(parts->barrel.get()));
    // Tanks are not shared between copies: scrolling one leaves the other.
    GameObject* other = Instantiate(ModelLibrary::Tank());
    // The sharing must end at the tank: a second copy needs a material of its own, or driving one
    // tank would scroll the tracks of both.
    EXPECT_NE(other->GetComponent<VehicleParts>()->trackMaterial, parts->trackMaterial);
}

TEST_F(ModelTemplatesTest, ModelsSitOnTheirLayersWithTheirTags) {
    // A null tag means the tag is not checked for that model, not that it has to be empty. The
    // layer is checked in every row.
    struct Case {
        const Template* t;
        int layer;
        const char* tag;
    } cases[] = {
        {&ModelLibrary::Saloon(), 10, nullptr},          {&ModelLibrary::Tank(), 10, nullptr},
        {&ModelLibrary::Helicopter(), 10, "heli"},       {&ModelLibrary::PoliceCar(), 23, nullptr},
        {&ModelLibrary::Civilian(3), 19, nullptr},       {&ModelLibrary::RobotShooter(), 16, "Flesh"},
        {&ModelLibrary::Gangster(1), 16, "Flesh"},       {&ModelLibrary::Runner(), 17, nullptr},
        {&ModelLibrary::Sandbags(), 12, nullptr},        {&ModelLibrary::WoodCrate(), 13, nullptr},
        {&ModelLibrary::OilBarrel(), 14, nullptr},       {&ModelLibrary::ShippingContainer(), 14, nullptr},
        {&ModelLibrary::ConcreteBarrier(), 15, nullptr}, {&ModelLibrary::CashPickup(), 0, "CashPick"},
        {&ModelLibrary::Briefcase(), 0, "BarefcasePick"}, {&ModelLibrary::TntCrate(), 0, "Enemy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t->name());
        GameObject* go = Instantiate(*c.t);
        EXPECT_EQ(go->layer, c.layer);
        if (c.tag) {
            EXPECT_EQ(go->tag, c.tag);
        }
    }
}

TEST_F(ModelTemplatesTest, CharactersMeetWhatTheirBehavioursLookUp) {
    // A dying civilian drops cash at its first child; a soldier's first child is its visible body.
    GameObject* civilian = Instantiate(ModelLibrary::Civilian(0));
    // The same index means different things by character: child 0 is the cash drop point on a
    // civilian but has to contain the hips on a soldier.
    EXPECT_EQ(civilian->transform()->GetChild(0)->gameObject()->name, "CashDropPoint");
    GameObject* soldier = Instantiate(ModelLibrary::Soldier());
    EXPECT_NE(soldier->transform()->GetChild(0)->Find("Hips"), nullptr);
    EXPECT_NE(soldier->transform()->Find("Body/Hips"), nullptr);

    GameObject* para = Instantiate(ModelLibrary::RobotParatrooper());
    GameObject* ground = Instantiate(ModelLibrary::RobotShooter());
    Transform* chute = para->transform()->Find("Parachute");
    ASSERT_NE(chute, nullptr);
    EXPECT_TRUE(chute->gameObject()->activeSelf());
    // Both robots carry a child named Parachute, and only its active flag tells them apart.
    EXPECT_FALSE(ground->transform()->Find("Parachute")->gameObject()->activeSelf());
    EXPECT_NE(ground->GetComponent<SphereCollider>(), nullptr);
    EXPECT_TRUE(ground->GetComponent<SphereCollider>()->isTrigger);

    for (int i = 0; i < 3; ++i) {
        GameObject* p = Instantiate(ModelLibrary::Playable(i));
        ASSERT_NE(p->GetComponent<VehicleStats>(), nullptr);
        // Exactly the first playable character is free: a zero price on 1 or 2 fails, as does any
        // price on 0.
        EXPECT_EQ(p->GetComponent<VehicleStats>()->pointsPrice == 0, i == 0);
        EXPECT_NE(p->GetComponent<PlayerParts>(), nullptr);
    }
}

TEST_F(ModelTemplatesTest, TntPartsWaitOnKinematicBodiesForTheBlast) {
    GameObject* tnt = Instantiate(ModelLibrary::TntCrate());
    EXPECT_NE(tnt->GetComponent<BoxCollider>(), nullptr);
    EXPECT_NE(tnt->GetComponent<MeshRenderer>(), nullptr);
    auto bodies = tnt->GetComponentsInChildren<Rigidbody>();
    EXPECT_GE(bodies.size(), 4u);
    for (Rigidbody* rb : bodies) EXPECT_TRUE(rb->isKinematic);
    StepFrames(10);
    // Ten frames are enough for a body left to gravity to pick up speed, so near-zero velocity
    // shows that the pieces really are being held.
    for (Rigidbody* rb : bodies) EXPECT_LT(rb->velocity().magnitude(), 1e-4f);
}

// Both ways of going off throw the pieces at street speeds, not fast enough to pass through the
// world or to fling what they strike out of the city.
TEST_F(ModelTemplatesTest, TntPiecesFlyAtStreetSpeeds) {
    for (bool byMissile : {true, false}) {
        SCOPED_TRACE(byMissile ? "missile" : "proximity");
        GameObject* tnt = Instantiate(ModelLibrary::TntCrate(), {0, 0, 0}, {});
        GameObject* player = GameObject::Create("Player");
        // With a missile the target stands 6 away and the test sets off the charge itself through
        // DisableTNT. In the proximity round it stands 1 away and nothing calls the charge, so it
        // must go off on its own. Both distances lie inside the radius of 7.
        player->transform()->SetPosition({byMissile ? 6.0f : 1.0f, 0, 0});
        player->AddComponent<Rigidbody>()->useGravity = false;
        auto* t = tnt->AddComponent<TNT>();
        // The settings are filled in after AddComponent but before the first frame is stepped, so
        // the component's updates already see them.
        t->powerOfExplosion = 6000;
        t->explotionRadius = 7;
        t->forceUpLiftValue = 1.5f;
        t->target = player->transform();
        // Gathered before the blast, so the list stays complete even if the pieces leave the
        // crate's hierarchy when it goes off.
        auto bodies = tnt->GetComponentsInChildren<Rigidbody>();
        if (byMissile) {
            t->DisableTNT();
        } else {
            tnt->GetComponent<BoxCollider>()->SetEnabled(false);
        }
        StepFrames(2);
        float fastest = 0;
        // Keeping only the maximum makes the two limits differ: one piece above 3 satisfies the
        // lower one, while the upper one binds every piece.
        for (Rigidbody* rb : bodies) fastest = std::max(fastest, rb->velocity().magnitude());
        EXPECT_GT(fastest, 3.0f) << "the pieces fly";
        EXPECT_LT(fastest, 40.0f);
        Destroy(tnt);
        Destroy(player);
        // Lets the removals finish, so the second round does not start with the first round's
        // crate and player still in place.
        StepFrames(1);
    }
}

TEST_F(ModelTemplatesTest, AirStrikeMarkerPulsesWhileItsClipPlays) {
    GameObject* marker = Instantiate(ModelLibrary::AirStrikeMarker());
    auto* anim = marker->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    Transform* ring = marker->transform()->Find("Ring");
    ASSERT_NE(ring, nullptr);
    StepFrames(1);
    // The test never calls Play, so the clip has to start by itself within the first frame.
    EXPECT_TRUE(anim->isPlaying());
    float a = ring->localScale().x;
    StepFrames(9);  // toward the middle of the pulse
    // Any difference in scale passes. The two samples, after frames 1 and 10, must therefore not
    // fall on points of the clip with equal scale, which is worth checking if its length changes.
    EXPECT_NE(ring->localScale().x, a);
}

TEST_F(ModelTemplatesTest, EffectsPlayThenRemoveThemselves) {
    struct Case {
        const Template* t;
        float life;
    } cases[] = {{&ModelLibrary::ImpactDirt(), EffectModels::kImpactLife},
                 {&ModelLibrary::ImpactWood(), EffectModels::kImpactLife},
                 {&ModelLibrary::ImpactMetal(), EffectModels::kImpactLife},
                 {&ModelLibrary::ImpactConcrete(), EffectModels::kImpactLife},
                 {&ModelLibrary::MuzzleFlash(), EffectModels::kMuzzleFlashLife},
                 {&ModelLibrary::Explosion(), EffectModels::kExplosionLife},
                 {&ModelLibrary::HitFlash(), EffectModels::kHitFlashLife},
                 {&ModelLibrary::CashSparkle(), EffectModels::kCashSparkleLife}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t->name());
        // Held in a Ref because the effect destroys itself during the test. The Ref then tests
        // false, where a raw pointer would be left dangling.
        Ref<GameObject> fx = Instantiate(*c.t, {0, 1, 0});
        StepFrames(2);
        ASSERT_TRUE(fx);
        int live = 0;
        // Summed over all the particle systems, since an effect can consist of several and not
        // each of them need have live particles at this moment.
        for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>()) live += ps->particleCount();
        EXPECT_GT(live, 0);
        // Brackets the lifetime from both sides. With a life of 2 seconds the effect must still
        // exist about 1 second in and be gone after a further 1.1; the extra 0.1 leaves room for
        // frame rounding.
        AdvanceSeconds(c.life * 0.5f);
        EXPECT_TRUE(fx) << "gone too early";
        AdvanceSeconds(c.life * 0.5f + 0.1f);
        EXPECT_FALSE(fx);
    }
}

// A pooled impact rests once its life is over and, taken back, bursts and flashes again.
TEST_F(ModelTemplatesTest, APooledImpactPlaysAgainEachTimeItIsTakenBack) {
    auto live = [](GameObject* fx) {
        int n = 0;
        for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>()) n += ps->particleCount();
        return n;
    };
    Ref<GameObject> fx = TemplatePool::Get().Spawn(ModelLibrary::ImpactMetal(), {0, 1, 0}, {});
    Light* flash = fx->GetComponentInChildren<Light>();
    ASSERT_NE(flash, nullptr);
    StepFrames(2);
    // The count and the flash's brightness are taken two frames after the spawn. The reused effect
    // is measured after the same two frames, which is what makes an exact comparison fair.
    const int first = live(fx.get());
    const float bright = flash->intensity;
    EXPECT_GT(first, 0);
    AdvanceSeconds(EffectModels::kImpactLife + 0.1f);
    ASSERT_TRUE(fx) << "kept, not destroyed";
    EXPECT_FALSE(fx->activeSelf());
    // Getting the same address back proves reuse rather than a new copy. The object has to be
    // resting by now, which is why its active flag is checked first.
    EXPECT_EQ(TemplatePool::Get().Spawn(ModelLibrary::ImpactMetal(), {5, 1, 0}, {}), fx.get());
    StepFrames(2);
    EXPECT_EQ(live(fx.get()), first) << "a full burst again, none left from before";
    EXPECT_FLOAT_EQ(flash->intensity, bright);
    // By now more than one full life has passed since the first spawn. A timer that was not
    // restarted on reuse would already have put the effect to rest.
    AdvanceSeconds(EffectModels::kImpactLife * 0.5f);
    EXPECT_TRUE(fx->activeSelf()) << "its life counts from the reuse";
    AdvanceSeconds(EffectModels::kImpactLife * 0.5f + 0.1f);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(ModelTemplatesTest, EveryTemplateBuildsAndCopiesUnderItsOwnName) {
    std::set<std::string> names;
    for (const Template* t : ModelLibrary::All()) {
        SCOPED_TRACE(t->name());
        // The insert reports false when the name is already in the set, so this catches two
        // templates sharing a name. Find could return only one of them.
        EXPECT_TRUE(names.insert(t->name()).second) << "duplicate name";
        EXPECT_EQ(ModelLibrary::Find(t->name()), t);
        GameObject* go = Instantiate(*t, {0, 0, 0});
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name, t->name());
        // Something to look at: meshes, or particles for the effects.
        EXPECT_FALSE(go->GetComponentsInChildren<MeshRenderer>(true).empty() &&
                     go->GetComponentsInChildren<ParticleSystem>(true).empty());
        // Copies the live object rather than the template, so cloning something already in the
        // world is covered too.
        GameObject* copy = Instantiate(go);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->transform()->childCount(), go->transform()->childCount());
        // Projectiles may already be gone: two copies in one place meet, and that ends them.
        Ref<GameObject> a = go, b = copy;
        StepFrames(1);
        // Each Ref is tested first because the frame just stepped may have ended either object,
        // and a destroyed one must not be destroyed again. The frame after that clears the world
        // for the next template.
        if (a) Destroy(a.get());
        if (b) Destroy(b.get());
        StepFrames(1);
    }
    EXPECT_EQ(ModelLibrary::Find("NoSuchModel"), nullptr);
}

}  // namespace
}  // namespace nh
