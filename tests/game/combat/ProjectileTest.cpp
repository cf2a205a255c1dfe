#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/BulletScript.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/MissileMover.hpp"
#include "game/combat/MoverBullet.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "game/combat/TNT.hpp"
#include "tests/game/combat/CombatFixture.hpp"

namespace nh::testing {
namespace {

using ProjectileTest = CombatFixture;

// One bullet through a target that carries every receiver: the layer alone decides who is hurt
// and by how much (20 to walking enemies, civilians and vehicles, 10 to police cars, nothing
// on any other layer, runners included).
TEST_F(ProjectileTest, ABulletHurtsWhatTheLayerOfTheColliderItEntersSays) {
    struct Case {
        int layer;
        float robot, civilian, runner, blast, blast2;
    };
    const Case cases[] = {
        {GameLayers::Enemies, 80, 100, 100, 100, 100},   {GameLayers::Civilians, 100, 80, 100, 100, 100},
        {GameLayers::Vehicles, 100, 100, 100, 80, 100},  {GameLayers::PoliceCars, 100, 100, 100, 100, 90},
        {GameLayers::Runners, 100, 100, 100, 100, 100},  {0, 100, 100, 100, 100, 100},
        {11, 100, 100, 100, 100, 100},  {18, 100, 100, 100, 100, 100},  {20, 100, 100, 100, 100, 100},
        {21, 100, 100, 100, 100, 100},  {22, 100, 100, 100, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer));
        GameObject* t = Target("Target", {0, 0, 8}, c.layer);
        auto* robot = t->AddComponent<EnemyFireGroundedRobot>();
        auto* civ = t->AddComponent<CiviliansAI>();
        auto* runner = t->AddComponent<SpookyRunner>();
        auto* blast = t->AddComponent<Blast>();
        auto* blast2 = t->AddComponent<Blast2>();
        Ref<GameObject> bullet = Projectile<BulletScript>({0, 0, 0}, true)->gameObject();
        AdvanceSeconds(0.4f);
        EXPECT_FLOAT_EQ(robot->enemyHealth, c.robot);
        EXPECT_FLOAT_EQ(civ->health, c.civilian);
        EXPECT_FLOAT_EQ(runner->enemyHealth, c.runner);
        EXPECT_FLOAT_EQ(blast->health, c.blast);
        EXPECT_FLOAT_EQ(blast2->health, c.blast2);
        EXPECT_TRUE(bullet) << "a hit does not stop the bullet";
        Destroy(t);
        if (bullet) Destroy(bullet.get());
        StepFrames(1);
    }
}

// A bullet passes on: through a civilian, then an enemy, 20 each, still flying; a layer-10
// object without a Blast takes nothing. It is gone once its life cycle has run.
TEST_F(ProjectileTest, ABulletDamagesEverythingItPassesAndGoesAtTheEndOfItsLifeCycle) {
    auto* civ = Target("Civilian", {0, 0, 6}, GameLayers::Civilians)->AddComponent<CiviliansAI>();
    auto* enemy = Target("Enemy", {0, 0, 14}, GameLayers::Enemies)->AddComponent<EnemyFireGroundedRobot>();
    auto* bystander = Target("Crate", {0, 0, 22}, GameLayers::Vehicles)->AddComponent<CiviliansAI>();
    auto* bullet = Projectile<BulletScript>({0, 0, 0}, true);
    bullet->lifeCycle = 1;
    Ref<GameObject> go = bullet->gameObject();
    AdvanceSeconds(0.5f);
    EXPECT_FLOAT_EQ(civ->health, 80);
    EXPECT_FLOAT_EQ(enemy->enemyHealth, 80);
    EXPECT_FLOAT_EQ(bystander->health, 100);
    ASSERT_TRUE(go);
    EXPECT_NEAR(go->GetComponent<Rigidbody>()->velocity().z, 80, 0.01f) << "impulse 80 on a 1 kg body";
    AdvanceSeconds(0.45f);
    EXPECT_TRUE(go) << "not yet";
    AdvanceSeconds(0.1f);
    EXPECT_FALSE(go);
}

// Launch: a lifetime of 0 removes the projectile at the end of its first frame; otherwise it is
// there until its lifetime has passed, flying at Speed over its mass.
TEST_F(ProjectileTest, ProjectilesLiveForTheirLifetimeFromTheirFirstFrame) {
    struct Case {
        const char* what;
        int lifetime;
        bool missile;
    };
    for (const Case& c : {Case{"bullet, 0 s", 0, false}, Case{"missile, 0 s", 0, true}, Case{"bullet, 1 s", 1, false},
                          Case{"missile, 1 s", 1, true}}) {
        SCOPED_TRACE(c.what);
        Behaviour* p;
        if (c.missile) {
            auto* m = Projectile<MissileMover>({0, 50, 0}, false);
            m->Lifetime = c.lifetime;
            p = m;
        } else {
            auto* b = Projectile<MoverBullet>({0, 50, 0}, false);
            b->Lifetime = c.lifetime;
            p = b;
        }
        p->GetComponent<Rigidbody>()->mass = 2;
        Ref<GameObject> go = p->gameObject();
        StepFrames(1);
        if (c.lifetime == 0) {
            EXPECT_FALSE(go);
            continue;
        }
        ASSERT_TRUE(go);
        AdvanceSeconds(0.1f);
        EXPECT_NEAR(go->GetComponent<Rigidbody>()->velocity().z, (c.missile ? 80 : 50) / 2.0f, 0.01f);
        AdvanceSeconds(0.8f);
        EXPECT_TRUE(go);
        AdvanceSeconds(0.15f);
        EXPECT_FALSE(go);
    }
}

// What a missile does to the object it strikes, by tag; in every case it leaves its effect at
// the point of impact (gone 2 s later) and disappears. A vehicle gun's bullet only disappears.
TEST_F(ProjectileTest, AMissileActsOnTheTagOfWhatItHitsAndAlwaysLeavesItsEffect) {
    struct Case {
        const char* tag;
        bool withTnt;
        bool targetRemoved;
    };
    const Case cases[] = {{"Enemy", true, false}, {"Enemy", false, false}, {"Weapon", false, true},
                          {"heli", false, true},  {"Untagged", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.withTnt ? " with a bomb" : ""));
        spawned = 0;
        GameObject* t = Target("Target", {0, 0, 10}, 0);
        t->tag = c.tag;
        TNT* tnt = c.withTnt ? t->AddComponent<TNT>() : nullptr;
        Ref<TNT> tntRef = tnt;
        Ref<GameObject> target = t;
        auto* m = Projectile<MissileMover>({0, 0, 0}, false, 0.12f, 1.3f);
        m->Lifetime = 5;
        m->collisionEffect = &Counted();
        Ref<GameObject> missile = m->gameObject();
        AdvanceSeconds(0.3f);
        EXPECT_FALSE(missile);
        EXPECT_EQ(spawned, 1);
        if (tnt) {
            EXPECT_TRUE(!target || tntRef->dead) << "the bomb went off";
        } else {
            EXPECT_EQ(!target, c.targetRemoved);
        }
        if (target && !c.withTnt) {
            EXPECT_TRUE(target->activeSelf());
        }
        if (target) Destroy(target.get());
        StepFrames(1);
    }
    // The effect copies go 2 s after they were made.
    spawned = 0;
    Target("Wall", {0, 0, 10}, 0);
    auto* m = Projectile<MissileMover>({0, 0, 0}, false, 0.12f, 1.3f);
    m->Lifetime = 5;
    static const Template marked("Marked", [](GameObject& g) { g.name = "Impact"; });
    m->collisionEffect = &marked;
    AdvanceSeconds(0.3f);
    ASSERT_NE(GameObject::Find("Impact"), nullptr);
    Vector3 at = GameObject::Find("Impact")->transform()->position();
    EXPECT_GT(at.z, 8.5f) << "at the wall";
    EXPECT_LT(at.z, 11);
    AdvanceSeconds(1.5f);
    EXPECT_NE(GameObject::Find("Impact"), nullptr);
    AdvanceSeconds(0.6f);
    EXPECT_EQ(GameObject::Find("Impact"), nullptr);

    Ref<GameObject> round = Projectile<MoverBullet>({0, 0, 0}, false, 0.06f, 0.9f)->gameObject();
    round->GetComponent<MoverBullet>()->Lifetime = 5;
    AdvanceSeconds(0.4f);
    EXPECT_FALSE(round) << "gone on the wall";
}

// One missile downs one helicopter: the second it touches in the same step stays.
TEST_F(ProjectileTest, OneMissileDownsAtMostOneHelicopter) {
    GameObject* a = Target("HeliA", {-0.6f, 0, 10}, 0, {1, 2, 2});
    GameObject* b = Target("HeliB", {0.6f, 0, 10}, 0, {1, 2, 2});
    a->tag = b->tag = "heli";
    Ref<GameObject> ra = a, rb = b;
    auto* m = Projectile<MissileMover>({0, 0, 0}, false, 0.5f, 1.3f);
    m->Lifetime = 5;
    AdvanceSeconds(0.3f);
    EXPECT_EQ(int(!ra) + int(!rb), 1);
}

// Fired from inside the player's body (the launcher on the shoulder) or from a gun standing over
// its own vehicle, a projectile leaves its shooter and strikes what lies ahead.
TEST_F(ProjectileTest, AProjectileLeavesItsShooterAndStrikesWhatLiesAhead) {
    GameObject* player = Make("Player");
    player->tag = "Player";
    player->layer = GameLayers::Player;
    auto* body = player->AddComponent<Rigidbody>();
    body->isKinematic = true;
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    GameObject* truck = Target("Truck", {5, 0, 0}, GameLayers::Vehicles, {2, 2, 4});
    truck->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* bulletsParent = Make("BulletsParent", truck->transform());
    Target("Wall", {0, 0, 12}, 0, {30, 4, 1});
    spawned = 0;

    auto* rocket = Projectile<MissileMover>({0, 0, 0.4f}, false, 0.06f, 0.5f);
    rocket->Lifetime = 5;
    rocket->collisionEffect = &Counted();
    Ref<GameObject> r = rocket->gameObject();
    auto* round = Projectile<MoverBullet>({5, 0, 0.5f}, false, 0.06f, 0.9f);
    round->Lifetime = 5;
    round->transform()->SetParent(bulletsParent->transform(), true);
    Ref<GameObject> g = round->gameObject();
    AdvanceSeconds(0.08f);
    EXPECT_TRUE(r) << "not stopped by the player";
    EXPECT_TRUE(g) << "not stopped by its own truck";
    AdvanceSeconds(0.4f);
    EXPECT_FALSE(r);
    EXPECT_FALSE(g);
    EXPECT_EQ(spawned, 1) << "the rocket burst on the wall";
}

}  // namespace
}  // namespace nh::testing
