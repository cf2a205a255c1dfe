#include <gtest/gtest.h>

#include "content/models/AutoDestroy.hpp"
#include "content/models/EffectModels.hpp"
#include "content/models/ExplosionPush.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/SurfaceMark.hpp"
#include "engine/core/TemplatePool.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/BulletScript.hpp"
#include "game/combat/MissileMover.hpp"
#include "game/combat/MoverBullet.hpp"
#include "game/player/Gun.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class CombatModelsTest : public testing::EngineFixture {
protected:
    Rigidbody* Crate(const Vector3& at, bool kinematic = false) {
        GameObject* go = Make("Crate");
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->isKinematic = kinematic;
        rb->mass = 50;
        return rb;
    }
};

// The projectile templates fly by their combat behaviours, on the layer rays skip, on the
// colliders those behaviours expect (a trigger for the player's bullet, solid for the rest).
TEST_F(CombatModelsTest, ProjectileTemplatesCarryTheirFlight) {
    struct Case {
        const Template* t;
        bool trigger;
    };
    for (const Case& c : {Case{&ModelLibrary::Bullet(), true}, Case{&ModelLibrary::GunBullet(), false},
                          Case{&ModelLibrary::Rocket(), false}, Case{&ModelLibrary::Missile(), false}}) {
        SCOPED_TRACE(c.t->name());
        GameObject* go = Instantiate(*c.t, {0, 50, 0});
        EXPECT_EQ(go->layer, 2);
        ASSERT_NE(go->GetComponent<Rigidbody>(), nullptr);
        ASSERT_NE(go->GetComponent<Collider>(), nullptr);
        EXPECT_EQ(go->GetComponent<Collider>()->isTrigger, c.trigger);
        const bool flies = go->GetComponent<BulletScript>() || go->GetComponent<MoverBullet>() ||
                           go->GetComponent<MissileMover>();
        EXPECT_TRUE(flies);
        if (auto* m = go->GetComponent<MissileMover>()) {
            EXPECT_GT(m->Lifetime, 0);
            EXPECT_EQ(m->collisionEffect, &ModelLibrary::Explosion());
        }
        if (auto* b = go->GetComponent<MoverBullet>()) {
            EXPECT_GT(b->Lifetime, 0);
        }
    }
    // Cars burn as vehicles, police cars are counted when they go.
    EXPECT_EQ(Instantiate(ModelLibrary::Saloon())->GetComponent<Blast>()->explosion, &ModelLibrary::VehicleExplosion());
    EXPECT_EQ(Instantiate(ModelLibrary::PoliceCar())->GetComponent<Blast2>()->explosion,
              &ModelLibrary::VehicleExplosion());
}

// An explosion booms and throws the free bodies near it away and upward, harder the nearer;
// fixed bodies and what lies beyond its reach stay put. A vehicle's leaves a solid hull.
TEST_F(CombatModelsTest, AnExplosionThrowsWhatIsNearAndBooms) {
    Rigidbody* near = Crate({3, 0, 0});
    Rigidbody* farther = Crate({-6, 0, 0});
    Rigidbody* fixed = Crate({0, 0, 3}, true);
    Rigidbody* beyond = Crate({30, 0, 0});
    StepFrames(1);
    GameObject* blast = Instantiate(ModelLibrary::Explosion(), {0, -0.5f, 0});
    auto* boom = blast->GetComponent<AudioSource>();
    ASSERT_NE(boom, nullptr);
    EXPECT_GT(boom->clip.length(), 0.5f);
    StepFrames(2);
    EXPECT_EQ(blast->GetComponent<ExplosionPush>()->bodiesPushed, 2);
    EXPECT_GT(near->velocity().x, 0.5f);
    EXPECT_GT(near->velocity().y, 0);
    EXPECT_LT(farther->velocity().x, 0);
    EXPECT_GT(near->velocity().magnitude(), farther->velocity().magnitude());
    EXPECT_EQ(fixed->velocity().magnitude(), 0);
    EXPECT_EQ(beyond->velocity().magnitude(), 0);

    GameObject* wreck = Instantiate(ModelLibrary::VehicleExplosion(), {0, 0, 40});
    Transform* hull = wreck->transform()->Find("Wreck");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->gameObject()->layer, 10);
    EXPECT_NE(hull->gameObject()->GetComponent<BoxCollider>(), nullptr);
}

// A car's blast throws a car beside it a few metres a second and a person no faster than a
// thrown person: neither leaves the city.
TEST_F(CombatModelsTest, AVehicleBlastThrowsLightBodiesNoFasterThanItsCap) {
    Rigidbody* person = Crate({0, 0, 2});
    person->mass = 90;
    Rigidbody* car = Crate({0, 0, -3});
    car->mass = 1400;
    StepFrames(1);
    GameObject* wreck = Instantiate(ModelLibrary::VehicleExplosion(), {0, -0.6f, 0});
    StepFrames(2);
    const float cap = wreck->GetComponentInChildren<ExplosionPush>()->maxThrowSpeed;
    EXPECT_GT(person->velocity().magnitude(), 3.0f);
    EXPECT_LE(person->velocity().magnitude(), cap + 0.01f);
    EXPECT_GT(car->velocity().magnitude(), 1.0f);
    EXPECT_LT(car->velocity().magnitude(), cap);
}

// A blast leaves soot on the still ground below it that outlasts the smoke, fades and goes; over
// a body that can move (a car) it leaves none. Bullet marks are capped, the oldest going first.
TEST_F(CombatModelsTest, BlastsAndShotsLeaveMarksThatFade) {
    GameObject* ground = Make("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    Crate({40, 0.5f, 0}, true);
    StepFrames(1);
    Instantiate(ModelLibrary::Explosion(), {40, 1.6f, 0});
    StepFrames(2);
    EXPECT_EQ(GameObject::Find("Scorch"), nullptr) << "none on the crate, a body";
    Instantiate(ModelLibrary::Explosion(), {0, 1.0f, 0});
    StepFrames(2);
    GameObject* scorch = GameObject::Find("Scorch");
    ASSERT_NE(scorch, nullptr);
    EXPECT_NEAR(scorch->transform()->position().y, 0.03f, 0.01f) << "on the ground, a little above it";
    Ref<GameObject> mark = scorch;
    auto alpha = [&] { return mark->GetComponent<MeshRenderer>()->sharedMaterial()->color.a; };
    const float fresh = alpha();
    AdvanceSeconds(EffectModels::kExplosionLife + 1);
    ASSERT_TRUE(mark.get()) << "the mark outlasts the blast";
    EXPECT_FLOAT_EQ(alpha(), fresh);
    AdvanceSeconds(35 - EffectModels::kExplosionLife + 2);
    ASSERT_TRUE(mark.get());
    EXPECT_LT(alpha(), fresh * 0.9f) << "fading by the end";
    AdvanceSeconds(10);
    EXPECT_FALSE(mark.get());

    for (int i = 0; i < SurfaceMark::kMaxMarks + 5; ++i)
        Instantiate(ModelLibrary::ImpactConcrete(), {float(i) * 0.5f - 10, 0.0f, 5});
    StepFrames(2);
    GameObject* marks = GameObject::Find(SurfaceMark::kHolderName);
    ASSERT_NE(marks, nullptr);
    ASSERT_EQ(marks->transform()->childCount(), SurfaceMark::kMaxMarks);
    EXPECT_NEAR(marks->transform()->GetChild(0)->position().x, 5 * 0.5f - 10, 0.01f) << "the first five went";

    // A pooled impact marks the ground again each time it is taken back into play, once.
    const Template& impact = ModelLibrary::ImpactConcrete();
    GameObject* pooled = TemplatePool::Get().Spawn(impact, {30, 0, 20}, {});
    StepFrames(2);
    auto lastMark = [&] { return marks->transform()->GetChild(marks->transform()->childCount() - 1)->position(); };
    EXPECT_NEAR(lastMark().x, 30, 0.01f);
    pooled->GetComponent<AutoDestroy>()->Expire();
    ASSERT_EQ(TemplatePool::Get().Spawn(impact, {34, 0, 20}, {}), pooled) << "the same copy, reused";
    pooled->GetComponent<AutoDestroy>()->Expire();
    ASSERT_EQ(TemplatePool::Get().Spawn(impact, {36, 0, 20}, {}), pooled);
    StepFrames(2);
    EXPECT_NEAR(lastMark().x, 36, 0.01f) << "where it is now";
    EXPECT_NEAR(marks->transform()->GetChild(marks->transform()->childCount() - 2)->position().x, 30, 0.01f)
        << "and the reuse cut short left none";
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

// The gun truck's mounted gun is disarmed until the player drives it; armed, it fires its
// bullets from the muzzle while the fire flag is held, and stops when it is let go.
TEST_F(CombatModelsTest, TheGunTrucksMountedGunFiresWhileArmedAndHeld) {
    GameObject* truck = Instantiate(ModelLibrary::GunTruck(), {0, 0.05f, 0}, {});
    Gun* gun = truck->GetComponentInChildren<Gun>(true);
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->enabled()) << "disarmed until driven";
    EXPECT_EQ(gun->bullet, &ModelLibrary::GunBullet());
    Transform* bullets = truck->transform()->Find("BulletsParent");
    ASSERT_NE(bullets, nullptr);
    StepFrames(2);
    gun->SetEnabled(true);
    StepFrames(1);
    Gun::isFire = true;
    AdvanceSeconds(1);
    const int fired = bullets->childCount();
    EXPECT_GE(fired, 5);
    Gun::isFire = false;
    AdvanceSeconds(0.5f);
    EXPECT_LE(bullets->childCount(), fired) << "no more shots once let go";
}

}  // namespace
}  // namespace nh
