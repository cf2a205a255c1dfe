#include "engine/core/Transform.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/combat/EnemyBulletMover.hpp"
#include "game/combat/EnemyHitReport.hpp"
#include "tests/game/combat/CombatWorld.hpp"

namespace nh::testing {

namespace {

class EnemyBulletTest : public CombatWorld {
protected:
    // A round fired from `from` at `to`.
    Ref<GameObject> Fire(const Vector3& from, const Vector3& to) {
        GameObject* go = Instantiate(Round(), from, Quaternion::LookRotation(to - from));
        return go;
    }
};

// A round that meets a wall is gone without harming anyone; one that meets the player takes
// exactly its damage, once, and shows where it came from.
TEST_F(EnemyBulletTest, RemovedOnAWallAndTakesExactlyItsDamageFromThePlayer) {
    player->transform()->SetPosition({0, 0, 30});
    Box({0, 1.5f, 15}, {4, 3, 0.3f});
    Ref<GameObject> walled = Fire({0, 1.3f, 0}, {0, 1.3f, 30});
    Ref<GameObject> clear = Fire({10, 1.3f, 0}, {0, 1.3f, 30});
    EXPECT_TRUE(StepUntil([&] { return !walled && !clear; }, 120));
    EXPECT_FLOAT_EQ(gm->playerHealth, 90);
    EXPECT_EQ(EnemyHitReport::hits, 1);
    EXPECT_LT(EnemyHitReport::lastFrom.z, 30);
}

// Its life runs out in the open.
TEST_F(EnemyBulletTest, GoneAfterItsLifetimeInTheOpen) {
    Ref<GameObject> round = Fire({0, 50, 0}, {0, 50, 1});
    AdvanceSeconds(2.9f);
    EXPECT_TRUE(round);
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(round);
    EXPECT_FLOAT_EQ(gm->playerHealth, 100);
}

// Particles that strike the round: the round removes the particle system's object.
TEST_F(EnemyBulletTest, ParticlesThatStrikeItAreRemoved) {
    GameObject* round = Instantiate(Round(), {0, 40, 10}, Quaternion());
    round->GetComponent<EnemyBulletMover>()->Speed = 0;
    GameObject* hose = Make("Hose");
    hose->transform()->SetPosition({0, 40, 0});
    auto* ps = hose->AddComponent<ParticleSystem>();
    ps->collision = true;
    ps->shapeAngle = 0;
    ps->shapeRadius = 0;
    ps->startSpeed = 30;
    ps->variation = 0;
    ps->rateOverTime = 30;
    Ref<GameObject> hoseRef = hose;
    EXPECT_TRUE(StepUntil([&] { return !hoseRef; }, 120));
}

}  // namespace

}  // namespace nh::testing
