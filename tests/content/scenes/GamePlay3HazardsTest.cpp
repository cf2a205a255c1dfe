// The street life and the missions' hazards of the real open world, played through the devices.
#include "packages/driving/VehicleController.hpp"
#include "tests/content/scenes/GamePlay3HazardsFixture.hpp"

namespace nh::testing {

// This binary plays its own scenarios, not the shared mission loop.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

// What the city's people and the missions' hazards carry, as the scene builds them: every
// walker is a civilian on its layer whose death pays and leaves the traffic once; the runners,
// gangsters, bombs and the air strike have their behaviours; the street gang stands by the start.
TEST_F(GamePlay3HazardsTest, TheStreetsCiviliansAndTheMissionsHazardsAreArmed) {
    Load();
    AdvanceTo(1.0);
    TrafficManager* traffic = TrafficManager::instance;
    ASSERT_NE(traffic, nullptr);
    ASSERT_FALSE(traffic->pedestrians().empty());
    for (auto& w : traffic->pedestrians()) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->layer, GameLayers::Civilians);
        EXPECT_NE(w->GetComponent<CiviliansAI>(), nullptr) << w->name;
    }
    GameObject* victim = traffic->pedestrians().front().get();
    const int before = traffic->pedestrianCount;
    victim->GetComponent<CiviliansAI>()->GetDamage(100);
    StepFrames(1);
    EXPECT_EQ(traffic->pedestrianCount, before - 1);
    EXPECT_EQ(ui().inGameCashCount, 50);
    AdvanceFor(3);
    EXPECT_LE(traffic->pedestrianCount, traffic->targetPedestrians()) << "the count stays true after the body goes";
    EXPECT_EQ(int(traffic->pedestrians().size()), traffic->pedestrianCount);

    for (int n : {6, 9}) {
        int runners = 0;
        for (auto* r : InMission<SpookyRunner>(Mission(n))) {
            ++runners;
            EXPECT_NE(r->GetComponent<NavMeshAgent>(), nullptr);
            EXPECT_EQ(r->gameObject()->layer, GameLayers::Runners);
        }
        EXPECT_GE(runners, 3) << "mission " << n;
    }
    EXPECT_NE(gm().activeObjective->GetComponent<SpookyRunner>(), nullptr);
    EXPECT_GE(InMission<EnemyFireGroundedRobot>(Mission(0)).size(), 4u) << "the Vipers can be killed";
    for (int n : {3, 8}) {
        auto bombs = InMission<TNT>(Mission(n));
        ASSERT_EQ(bombs.size(), 1u) << "mission " << n;
        EXPECT_TRUE(bombs[0]->humVee && bombs[0]->enemySoldier && bombs[0]->target && bombs[0]->blast);
        EXPECT_EQ(bombs[0]->gameObject()->tag, "Enemy");
        EXPECT_EQ(bombs[0]->GetComponent<BoxCollider>()->enabled(), n == 8) << "armed by the warehouse, shown at the base";
    }
    auto strikes = InMission<AirStrike>(Mission(8));
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0]->target.get(), Player()->transform());
    EXPECT_NE(strikes[0]->transform()->GetChild(0)->GetComponent<Animation>(), nullptr) << "the warning marker";
    ASSERT_NE(GangsterInOpenWorld::instance, nullptr);
    EXPECT_EQ(GangsterInOpenWorld::instance->watched().size(), 2u);

    // The park's strollers wait, dormant, for the player on their loop of waypoints.
    GameObject* strollers = GameObject::Find("ParkStrollers");
    ASSERT_NE(strollers, nullptr);
    auto walkers = strollers->GetComponentsInChildren<CiviliansAI>(true);
    ASSERT_EQ(walkers.size(), 3u);
    for (CiviliansAI* c : walkers) {
        EXPECT_FALSE(c->enabled());
        ASSERT_TRUE(c->path);
        EXPECT_EQ(c->path->childCount(), 4);
        for (Transform* p : c->path->children()) EXPECT_TRUE(p->gameObject()->CompareTag("waypoint"));
        EXPECT_EQ(c->gameObject()->layer, GameLayers::Civilians);
    }

    // Mission 9 has no kill rule: it is won once every informant is down.
    RunMission(9);
    auto informants = InMission<SpookyRunner>(Mission(9));
    for (size_t i = 0; i + 1 < informants.size(); ++i) informants[i]->ReduceEnemyHealth(1000);
    AdvanceFor(3, true);
    EXPECT_FALSE(Won()) << "one still stands";
    informants.back()->ReduceEnemyHealth(1000);
    EXPECT_TRUE(StepUntil([&] { return Won(); }, 30 * 4));
}

// Mission 8's air strike marks the ground near the player 10 s after the mission starts and
// every 5 s after; a strike whose marker lies out of reach leaves the player alone, and one
// that lands on a player standing still throws and blackens the player, and then no more fall.
TEST_F(GamePlay3HazardsTest, TheBaseAirStrikeMarksTheGroundAndCatchesAPlayerStandingStill) {
    AnswerTheCallFor(8);
    AirStrike* strike = InMission<AirStrike>(Mission(8)).front();
    GameObject* marker = strike->transform()->GetChild(0)->gameObject();
    const double started = SinceFirstFrame();
    AdvanceTo(started + 9.8, true);
    EXPECT_FALSE(marker->activeSelf());
    int strikes = 0;
    auto* rb = Player()->GetComponent<Rigidbody>();
    while (!strike->dead && strikes < 20) {
        ASSERT_TRUE(StepUntil([&] { return marker->activeSelf(); }, 30 * 6)) << "strike " << strikes;
        ++strikes;
        const Vector3 spot = strike->transform()->position();
        const Vector3 p = Body()->position();
        EXPECT_EQ(spot.y, 0);
        const float away = std::hypot(spot.x - p.x, spot.z - p.z);
        EXPECT_LT(away, 10.0f);
        AdvanceFor(3.6, true);
        EXPECT_FALSE(marker->activeSelf());
        if (!strike->dead) {
            EXPECT_GT(away, strike->maxRange - 0.5f) << "a strike on top of the player catches it";
        }
    }
    ASSERT_TRUE(strike->dead) << "after " << strikes << " strikes";
    EXPECT_FLOAT_EQ(rb->mass, 500);
    {
        const Vector3 at = Body()->position();
        float moved = 0;
        for (int i = 0; i < 30; ++i) {
            StepFrames(1);
            moved = std::max(moved, Vector3::Distance(Body()->position(), at));
        }
        EXPECT_GT(moved, 2) << "thrown by the blast";
    }
    auto* r = Player()->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->materials[0]->color, (Color{0, 0, 0, 1}));
    AdvanceFor(12, true);
    EXPECT_FALSE(marker->activeSelf()) << "no strike after the catch";
    EXPECT_EQ(gm().playerHealth, 100) << "the strike throws, it does not hurt";
}

// Mission 6 on foot: the runner with the case bolts when the player walks up to him and keeps
// running from the player; his joggers do too, and shots at them would take nothing.
TEST_F(GamePlay3HazardsTest, TheParkRunnerBoltsWhenThePlayerWalksUp) {
    AnswerTheCallFor(6);
    auto* runner = gm().activeObjective->GetComponent<SpookyRunner>();
    ASSERT_NE(runner, nullptr);
    Transform* r = runner->transform();
    EXPECT_FALSE(runner->GetComponent<Animator>()->GetBool("RunNow"));
    const bool near = Driver().WalkTo(Body(), r->position(), 6, 150, frameTime,
                                      [&] { return runner->GetComponent<Animator>()->GetBool("RunNow"); });
    ASSERT_TRUE(near || runner->GetComponent<Animator>()->GetBool("RunNow")) << "the player did not get near";
    ASSERT_TRUE(StepUntil([&] { return runner->GetComponent<Animator>()->GetBool("RunNow"); }, 30 * 3));
    const float before = Vector3::Distance(r->position(), Body()->position());
    AdvanceFor(3, true);
    EXPECT_GT(Vector3::Distance(r->position(), Body()->position()), before + 4) << "ran from the player";
    EXPECT_FLOAT_EQ(runner->enemyHealth, 100) << "nothing hurt him on the way";
}

// Mission 3 on foot: walking up to the armed bomb by the warehouse sets it off; the player,
// the humvee and the guard are thrown and blackened, and the bomb is gone 4 s later. The bomb
// stands out in the road, past the pavement's walkable mesh.
TEST_F(GamePlay3HazardsTest, WalkingUpToTheArmedBombSetsItOff) {
    AnswerTheCallFor(3);
    // The yard's robots are the fight test's business; this walk is about the bomb.
    for (auto& enemy : gm().levelEnemies)
        if (enemy) enemy->SetActive(false);
    TNT* bomb = InMission<TNT>(Mission(3)).front();
    Ref<GameObject> bombObject(bomb->gameObject());
    Driver().WalkTo(Body(), bomb->transform()->position(), 1.0f, 150, frameTime, [&] { return bomb->dead; });
    ASSERT_TRUE(bomb->dead) << "the player stopped " << Vector3::Distance(Body()->position(), bomb->transform()->position())
                            << " m from the bomb";
    EXPECT_FLOAT_EQ(Player()->GetComponent<Rigidbody>()->mass, 500);
    EXPECT_FALSE(bomb->humVee->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(Player()->GetComponentInChildren<MeshRenderer>()->materials[0]->color, (Color{0, 0, 0, 1}));
    AdvanceFor(4.2, true);
    EXPECT_FALSE(bombObject);
}

// Mission 4: the van shot to a wreck is the job lost, since nothing could reach the pier any
// more, not a mission that waits for ever.
TEST_F(GamePlay3HazardsTest, WreckingTheVanLosesTheCargoJob) {
    AnswerTheCallFor(4);
    for (auto& enemy : gm().levelEnemies)
        if (enemy) enemy->SetActive(false);
    AdvanceFor(5.5, true);  // the opening view
    Ref<GameObject> van(gm().Objective(Objectives::Van));
    ASSERT_TRUE(van && van->GetComponent<VehicleController>());
    Driver().WalkTo(Body(), van->transform()->position(), 8, 120, frameTime);
    Driver().ShootAt([&] { return van ? van->transform()->position() + Vector3{0, 1, 0} : Vector3{}; }, 12, frameTime);
    ASSERT_FALSE(van) << "the van was not wrecked";
    ASSERT_TRUE(StepUntil([&] { return ResultShown(); }, 30 * 3));
    EXPECT_TRUE(Shown(ui().gameLoseScreen));
}

}  // namespace nh::testing
