#include "engine/anim/Animator.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/game/combat/CombatWorld.hpp"

namespace nh::testing {

namespace {

class RobotTest : public CombatWorld {
protected:
    // Game seconds since the robots' first frame.
    float Since() const { return Time::time - start_; }
    void Begin() {
        StepFrames(1);
        start_ = Time::time;
    }
    void RunTo(float seconds) {
        while (Since() < seconds) StepFrames(1);
    }
    float start_ = 0;
};

// A walking enemy reports one kill however many hits follow its death, turns on the player at
// its first hit, grows its detection sphere at a later one, and its body goes 3 s after death.
TEST_F(RobotTest, ReportsOneKillHoweverManyHitsAndTurnsOnThePlayer) {
    Robot r = MakeRobot({0, 0, 40});
    RunMission();
    Begin();
    ASSERT_FALSE(r.brain->playerTarget);
    r.health->ReduceEnemyHealth(20);
    EXPECT_TRUE(r.brain->isTarget);
    EXPECT_EQ(r.brain->playerTarget.get(), aim);
    EXPECT_FLOAT_EQ(r.sense->radius, 18);
    r.health->ReduceEnemyHealth(20);
    EXPECT_FLOAT_EQ(r.sense->radius, 100);
    EXPECT_FALSE(r.health->dead);
    r.health->ReduceEnemyHealth(20);  // exactly 0
    EXPECT_TRUE(r.health->dead);
    for (int i = 0; i < 5; ++i) r.health->ReduceEnemyHealth(50);
    EXPECT_EQ(gm->enemyCount, 1);
    EXPECT_FLOAT_EQ(r.health->enemyHealth, 0) << "hits after death are ignored";
    EXPECT_FALSE(r.mover->enabled());
    EXPECT_FALSE(r.agent->enabled());
    EXPECT_FALSE(r.go->GetComponent<Rigidbody>()->isKinematic);
    Ref<GameObject> body = r.go;
    AdvanceSeconds(2.9f);
    EXPECT_TRUE(body);
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(body) << "removed 3 s after death";
}

// The patrol and attack check runs first at 2 s, then at 3 s and every 0.5 s after; the reload
// decision first comes at 7 s, lasts 3 s and ends with an immediate attack check.
TEST_F(RobotTest, ChecksAt2Then3ThenEveryHalfSecondAndReloadsFrom7) {
    Robot r = MakeRobot({0, 0, 6});
    r.brain->isTarget = true;
    r.brain->playerTarget = aim;
    gm->playerHealth = 1000;  // outlives the test's rounds
    Begin();
    auto shootRaisedAt = [&](float from, float to) {
        r.anim->SetBool("Shoot", false);
        RunTo(from);
        EXPECT_FALSE(r.anim->GetBool("Shoot")) << "not yet at " << from;
        RunTo(to);
        EXPECT_TRUE(r.anim->GetBool("Shoot")) << "by " << to;
    };
    shootRaisedAt(1.97f, 2.04f);
    shootRaisedAt(2.97f, 3.04f);
    shootRaisedAt(3.47f, 3.54f);
    shootRaisedAt(3.97f, 4.04f);
    // Shooting from here on; the first reload comes 1 to 4 s after the 7 s decision.
    RunTo(7.99f);
    EXPECT_FALSE(r.anim->GetBool("Reload"));
    while (!r.anim->GetBool("Reload") && Since() < 11.1f) StepFrames(1);
    ASSERT_TRUE(r.anim->GetBool("Reload"));
    const float reloadAt = Since();
    EXPECT_GT(reloadAt, 8.0f);
    EXPECT_FALSE(r.brain->shooting);
    EXPECT_FALSE(r.anim->GetBool("Shoot"));
    const int shots = r.brain->shotsFired();
    RunTo(reloadAt + 2.95f);
    EXPECT_TRUE(r.anim->GetBool("Reload"));
    EXPECT_EQ(r.brain->shotsFired(), shots) << "no shots while reloading";
    RunTo(reloadAt + 3.02f);
    EXPECT_FALSE(r.anim->GetBool("Reload"));
    EXPECT_TRUE(r.brain->shooting);
    EXPECT_TRUE(r.anim->GetBool("Shoot")) << "the reload ends with an attack check";
}

// A reload decision while not shooting does nothing.
TEST_F(RobotTest, AReloadWhileNotShootingDoesNothing) {
    Robot r = MakeRobot({0, 0, 40});
    Begin();
    r.brain->Reload();
    EXPECT_TRUE(r.brain->shooting);
    EXPECT_FALSE(r.anim->GetBool("Reload"));
    EXPECT_FALSE(r.brain->IsInvoking(&EnemyRobotShooter::ResetReloading));
}

// With a rate of 0.5 the robot fires about once a second while "Shoot" is set, each round
// flying at the player.
TEST_F(RobotTest, FiresAboutOnceASecondAtHalfASecondRate) {
    Robot r = MakeRobot({0, 0, 6});
    r.brain->shooting = false;  // no reload in the way
    Begin();
    r.anim->SetBool("Shoot", true);
    AdvanceSeconds(6.0f);
    EXPECT_GE(r.brain->shotsFired(), 5);
    EXPECT_LE(r.brain->shotsFired(), 6);
    EXPECT_LT(gm->playerHealth, 100) << "rounds reach the player";
}

// A player above height 50 is fired at from where the enemy stands, however far.
TEST_F(RobotTest, AHighTargetIsShotFromWhereItStands) {
    Robot r = MakeRobot({0, 0, 0});
    r.brain->isTarget = true;
    r.brain->playerTarget = aim;
    player->transform()->SetPosition({0, 60, 300});
    Begin();
    r.brain->AttackPlayer();
    EXPECT_TRUE(r.anim->GetBool("Shoot"));
    EXPECT_FALSE(r.anim->GetBool("StartWalk"));
    EXPECT_TRUE(r.agent->isStopped);
    EXPECT_FLOAT_EQ(r.agent->acceleration, 50);
    EXPECT_FALSE(r.sense->enabled());
}

struct BandCase {
    float beyondStop;  // distance minus the stopping distance
    bool wasWalking;
    bool shoot, walk;
};

class RobotBandTest : public RobotTest, public ::testing::WithParamInterface<BandCase> {};

// Chase beyond stop + 5, stand and shoot within stop + 4.5, and in between keep on.
TEST_P(RobotBandTest, ChasesStandsOrKeepsOnByDistance) {
    const BandCase c = GetParam();
    Robot r = MakeRobot({0, 0, 0});
    r.brain->isTarget = true;
    r.brain->playerTarget = aim;
    Begin();
    // The aim point sits 1.3 above the player's feet; the robot's origin is on the ground.
    const float s = r.agent->stoppingDistance, d = s + c.beyondStop;
    player->transform()->SetPosition({0, r.go->transform()->position().y - 1.3f, d});
    r.anim->SetBool("StartWalk", c.wasWalking);
    r.anim->SetBool("Shoot", !c.wasWalking);
    r.brain->AttackPlayer();
    EXPECT_EQ(r.anim->GetBool("Shoot"), c.shoot);
    EXPECT_EQ(r.anim->GetBool("StartWalk"), c.walk);
}

INSTANTIATE_TEST_SUITE_P(Cases, RobotBandTest,
                         ::testing::Values(BandCase{6, false, false, true}, BandCase{4, true, true, false},
                                           BandCase{4.7f, true, false, true}, BandCase{4.7f, false, true, false}));

// One patrol point: the robot walks to it and stays; two: it goes back and forth between them.
TEST_F(RobotTest, PatrolsOneOrTwoPoints) {
    auto point = [&](const Vector3& p) {
        GameObject* go = Make("Point", gm->enemyWayPointsLevel1.get());
        go->transform()->SetPosition(p);
    };
    player->transform()->SetPosition({0, 0, 120});  // out of the way
    {
        point({30, 0, 0});
        Robot r = MakeRobot({-10, 0, 30});
        Begin();
        RunTo(25);
        EXPECT_TRUE(r.brain->isOnGround);
        EXPECT_EQ(r.brain->random, 0);
        EXPECT_TRUE(r.anim->GetBool("StartWalk"));
        Vector3 d = r.go->transform()->position() - Vector3{30, 0, 0};
        d.y = 0;
        EXPECT_LT(d.magnitude(), r.agent->stoppingDistance + 1) << "walked to the point";
        Destroy(r.go);
    }
    point({-30, 0, -60});
    Robot r = MakeRobot({30, 0, 0});
    Begin();
    std::vector<int> visits;
    while (Since() < 60) {
        StepFrames(6);
        if (visits.empty() || visits.back() != r.brain->random) visits.push_back(r.brain->random);
    }
    ASSERT_GE(visits.size(), 3u) << "went back and forth";
    for (size_t i = 1; i < visits.size(); ++i) EXPECT_NE(visits[i], visits[i - 1]);
}

// Something other than the player entering the sphere switches the target to `targetOther`,
// even while the robot already targets the player.
TEST_F(RobotTest, SomethingElseEnteringSwitchesToTargetOther) {
    Robot r = MakeRobot({0, 0, 0});
    Transform* decoy = Make("Decoy")->transform();
    r.brain->targetOther = decoy;
    player->transform()->SetPosition({0, 0, 40});
    Begin();
    player->transform()->SetPosition({0, 0, 10});
    StepFrames(3);
    ASSERT_TRUE(r.brain->isTarget);
    EXPECT_EQ(r.brain->playerTarget.get(), aim);
    GameObject* crate = Box({40, 1, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    StepFrames(2);
    crate->transform()->SetPosition({5, 1, 0});
    StepFrames(3);
    EXPECT_EQ(r.brain->playerTarget.get(), decoy);
    EXPECT_TRUE(r.brain->isTarget);
}

// A paratrooper drifts down with its animator off; touching the ground shows it has landed:
// the parachute goes, the animator and the agent come on, and the patrol can start.
TEST_F(RobotTest, AParatrooperLandsAndLosesItsParachute) {
    Robot r = MakeRobot({0, 12, 30}, true);
    Begin();
    AdvanceSeconds(0.5f);
    EXPECT_FALSE(r.brain->isOnGround);
    EXPECT_TRUE(r.health->parachute->activeSelf());
    EXPECT_FALSE(r.anim->enabled());
    EXPECT_TRUE(StepUntil([&] { return r.brain->isOnGround; }, 60 * 20));
    EXPECT_FALSE(r.health->parachute->activeSelf());
    EXPECT_TRUE(r.anim->enabled());
    EXPECT_TRUE(r.agent->enabled());
}

// The idle blend moves 0.01 a frame toward the chosen variant and rests 8 s there.
TEST_F(RobotTest, TheIdleBlendDriftsToTheChosenVariant) {
    Robot r = MakeRobot({0, 0, 40});
    r.mover->random = 2;
    Begin();
    StepFrames(50);
    EXPECT_NEAR(r.anim->GetFloat("Idle"), 0.5f, 0.02f);
    StepFrames(200);
    EXPECT_NEAR(r.anim->GetFloat("Idle"), 2.0f, 0.011f) << "stops at the chosen integer";
}

}  // namespace

}  // namespace nh::testing
