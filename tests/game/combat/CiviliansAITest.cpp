#include <cmath>

#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "packages/driving/BikeController.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/driving/TrafficPedestrian.hpp"
#include "tests/engine/nav/NavTestDir.hpp"
#include "tests/game/combat/HazardFixture.hpp"

namespace nh::testing {

namespace {

std::shared_ptr<const AnimatorController> CivilianGraph() {
    static auto graph = [] {
        auto c = std::make_shared<AnimatorController>("TestCivilian");
        c->AddBool("walk").AddBool("isRun").AddTrigger("Dead");
        auto& sm = c->AddLayer("Base Layer").stateMachine;
        sm.AddState("Idle");
        sm.AddState("Dead");
        sm.AddAnyStateTransition("Dead", 0.05f).If("Dead");
        return c;
    }();
    return graph;
}

class CiviliansAITest : public HazardFixture {
protected:
    // A civilian as the scene places one: its cash point first, a voice, an animator, a body
    // that only physics moves, a capsule and an agent.
    CiviliansAI* MakeCivilian(const Vector3& at, Transform* path = nullptr, const char* name = "Civilian") {
        GameObject* c = Make(name);
        c->layer = GameLayers::Civilians;
        c->transform()->SetPosition(at);
        Make("CashDropPoint", c->transform())->transform()->SetLocalPosition({0, 0, 0.6f});
        c->AddComponent<AudioSource>()->playOnAwake = false;
        c->AddComponent<Animator>(CivilianGraph());
        auto* rb = c->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->SetFreezeRotation(true);
        auto* cap = c->AddComponent<CapsuleCollider>();
        cap->center = {0, 0.9f, 0};
        cap->height = 1.8f;
        cap->radius = 0.3f;
        c->AddComponent<NavMeshAgent>();
        auto* ai = c->AddComponent<CiviliansAI>();
        ai->path = path;
        return ai;
    }
    static bool Running(CiviliansAI* c) { return c->GetComponent<Animator>()->GetBool("isRun"); }
    static float AgentSpeed(CiviliansAI* c) { return c->GetComponent<NavMeshAgent>()->speed; }
};

// The float speed in m/s that a controller reports as exactly `kmh` (it reports m/s x 3.6).
float MetresPerSecondFor(float kmh) {
    float v = kmh / 3.6f;
    for (int i = 0; i < 64 && v * 3.6f != kmh; ++i) v = std::nextafter(v, v * 3.6f < kmh ? 100.0f : 0.0f);
    return v;
}

}  // namespace

// Four bullets of 20 leave a civilian hurt and running; the fifth kills it, pays the kill cash
// once and drops one pick-up; hits on the body pay nothing more, and the body goes 2.5 s later.
TEST_F(CiviliansAITest, TheFifthTwentyDamageBulletKillsAndPaysFiftyOnce) {
    MakePlayer({0, 0, -20});
    CiviliansAI* c = MakeCivilian({0, 0, 0});
    Ref<GameObject> body(c->gameObject());
    StepFrames(1);
    for (int i = 0; i < 4; ++i) c->GetDamage(20);
    EXPECT_FALSE(c->isDead);
    EXPECT_FLOAT_EQ(c->health, 20);
    EXPECT_TRUE(Running(c));
    EXPECT_EQ(ui->inGameCashCount, 0);

    c->GetDamage(20);
    EXPECT_TRUE(c->isDead);
    EXPECT_FALSE(c->target);
    EXPECT_FALSE(Running(c));
    EXPECT_TRUE(c->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(c->GetComponent<NavMeshAgent>()->enabled());
    for (int i = 0; i < 3; ++i) c->GetDamage(20);
    StepFrames(1);
    EXPECT_EQ(ui->inGameCashCount, 50);
    EXPECT_EQ(PlayerPrefs::GetInt(ProgressKeys::CashReward), 50);
    EXPECT_EQ(Live("CashPick"), 1);
    const Vector3 drop = GameObject::FindWithTag("CashPick")->transform()->position();
    EXPECT_NEAR(drop.z, 0.6f, 1e-3f) << "dropped at the civilian's first child";

    AdvanceSeconds(2.3f);
    EXPECT_TRUE(body);
    AdvanceSeconds(0.3f);
    EXPECT_FALSE(body) << "removed 2.5 s after death";
}

// Without a player (or a player without a controller) the kill still pays; only the pick-up is skipped.
TEST_F(CiviliansAITest, AKillWithoutAPlayerPaysButDropsNothing) {
    CiviliansAI* c = MakeCivilian({0, 0, 0});
    c->health = 0;
    StepFrames(1);
    c->GetDamage(1);
    StepFrames(1);
    EXPECT_EQ(ui->inGameCashCount, 50);
    EXPECT_EQ(Live("CashPick"), 0);
}

// A hit halts the civilian, 0.8 s later it runs at the run speed, and 6 s after the hit it walks
// slowly again; a second hit's steps are added, none cancelled.
TEST_F(CiviliansAITest, AHitHaltsThenRunsAndCalmsDownSixSecondsLater) {
    CiviliansAI* c = MakeCivilian({0, 0, 0});
    StepFrames(1);
    auto* agent = c->GetComponent<NavMeshAgent>();
    const float before = agent->speed;
    c->GetDamage(10);
    EXPECT_TRUE(agent->isStopped);
    AdvanceSeconds(0.7f);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_FLOAT_EQ(agent->speed, before);
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(agent->isStopped);
    EXPECT_FLOAT_EQ(agent->speed, 0.8f);
    c->GetDamage(10);  // at 0.9 s: its run ends at 6.9 s, the first at 6 s
    AdvanceSeconds(5.0f);
    EXPECT_TRUE(Running(c));
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(Running(c)) << "the first hit's end of the run is not cancelled by the second";
    EXPECT_FLOAT_EQ(agent->speed, 0.1f);
}

// A car or bike kills a civilian only above 10 km/h, and only from the layers traffic drives on.
TEST_F(CiviliansAITest, AVehicleFasterThanTenKillsACivilian) {
    struct Case {
        const char* what;
        bool bike;
        int layer;
        float kmh;
        bool kills;
        bool playerDrives = true;
    };
    const Case cases[] = {
        {"car at exactly 10", false, GameLayers::Vehicles, 10.0f, false},
        {"car at 10.1", false, GameLayers::Vehicles, 10.1f, true},
        {"bike at 10.1", true, GameLayers::Default, 10.1f, true},
        {"car at 60 on the enemies' layer", false, GameLayers::Enemies, 60.0f, false},
        {"traffic car at 60, not the player's", false, GameLayers::Vehicles, 60.0f, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CiviliansAI* c = MakeCivilian({0, 0, 0});
        GameObject* car = Make("Car");
        car->layer = k.layer;
        car->transform()->SetPosition({0, 0.9f, -3});
        auto* rb = car->AddComponent<Rigidbody>();
        rb->mass = 1000;
        rb->useGravity = false;
        rb->SetFreezeRotation(true);
        car->AddComponent<BoxCollider>()->size = {1.8f, 1.2f, 4.0f};
        if (k.bike) {
            car->AddComponent<BikeController>();
        } else {
            car->AddComponent<CarController>()->tuning.airDrag = 0;
        }
        GameObject* onFoot = gm->activePlayer.get();
        if (k.playerDrives) gm->activePlayer = car;
        StepFrames(1);
        auto* controller = car->GetComponent<VehicleController>();
        float reported = -1;
        for (int i = 0; i < 150 && c->health == 100 && car->transform()->position().z < -1.5f; ++i) {
            // Held at the speed (a frame is one physics step), whatever the controller's drag does.
            rb->SetVelocity({0, 0, MetresPerSecondFor(k.kmh)});
            StepFrames(1);
            reported = controller->CurrentSpeed();
        }
        StepFrames(2);
        // The boundary case must be exactly the boundary; the others only near their speed.
        EXPECT_NEAR(reported, k.kmh, k.kmh == 10.0f ? 0.0f : 1e-3f) << "the controller's speed as the contact came";
        EXPECT_EQ(c->isDead, k.kills) << "health " << c->health;
        EXPECT_FLOAT_EQ(c->health, k.kills ? 0.0f : 100.0f);
        gm->activePlayer = onFoot;
        Destroy(c->gameObject());
        Destroy(car);
        StepFrames(1);
    }
}

// Waypoint triggers advance the counter; those of its own path (by name) move the target on,
// the last one wraps the counter to 0 and keeps the target, and another path's only counts.
TEST_F(CiviliansAITest, WaypointsOfItsOwnPathLeadItOnAndTheLastKeepsTheTarget) {
    GameObject* path = Make("Path");
    GameObject* other = Make("OtherPath");
    auto waypoint = [&](const char* name, Transform* parent, const Vector3& at) {
        GameObject* w = Make(name, parent);
        w->tag = "waypoint";
        w->layer = GameLayers::IgnoreRaycast;
        w->transform()->SetPosition(at);
        auto* s = w->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 1;
        return w;
    };
    waypoint("A", path->transform(), {20, 0, 0});
    waypoint("B", path->transform(), {40, 0, 0});
    waypoint("C", path->transform(), {60, 0, 0});
    waypoint("X", other->transform(), {80, 0, 0});
    CiviliansAI* c = MakeCivilian({0, 0, 50}, path->transform());
    c->startingPoint = 0;
    StepFrames(1);
    ASSERT_EQ(c->points.size(), 3u);
    EXPECT_EQ(c->target->gameObject()->name, "A");

    struct Step {
        const char* enter;
        int counter;
        const char* target;
    };
    const Step steps[] = {{"A", 1, "B"}, {"B", 2, "C"}, {"C", 0, "C"}, {"X", 1, "C"}, {"A", 2, "C"},
                          {"C", 0, "C"}, {"A", 1, "B"}};
    const std::pair<const char*, Vector3> at[] = {{"A", {20, 0, 0}}, {"B", {40, 0, 0}}, {"C", {60, 0, 0}}, {"X", {80, 0, 0}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.enter);
        for (auto& [name, p] : at)
            if (std::string_view(name) == s.enter) c->transform()->SetPosition(p - Vector3{0, 0.9f, 0});
        StepFrames(2);
        c->transform()->SetPosition({0, 0, 50});  // out again, so the next entry is a new one
        StepFrames(2);
        EXPECT_EQ(c->counter, s.counter);
        EXPECT_EQ(c->target->gameObject()->name, s.target);
    }
}

// Gunfire or a blast scares the living civilians near it, and only those.
TEST_F(CiviliansAITest, PanicScaresTheLivingCiviliansNearThePoint) {
    CiviliansAI* near = MakeCivilian({5, 0, 0}, nullptr, "Near");
    CiviliansAI* edge = MakeCivilian({0, 0, 19.9f}, nullptr, "Edge");
    CiviliansAI* far = MakeCivilian({30, 0, 0}, nullptr, "Far");
    CiviliansAI* dead = MakeCivilian({2, 0, 0}, nullptr, "Dead");
    CiviliansAI* dormant = MakeCivilian({1, 0, 1}, nullptr, "Dormant");
    dormant->SetEnabled(false);
    StepFrames(1);
    dead->GetDamage(100);
    EXPECT_EQ(CiviliansAI::PanicAt({0, 0, 0}, 20), 2);
    EXPECT_FALSE(Running(dormant));
    EXPECT_TRUE(Running(near));
    EXPECT_TRUE(Running(edge));
    EXPECT_FALSE(Running(far));
    EXPECT_FALSE(Running(dead));
    EXPECT_EQ(ui->inGameCashCount, 50) << "a scare pays nothing";
    // A burst of shots is one scare: the run still ends 6 s after the first.
    AdvanceSeconds(3);
    EXPECT_EQ(CiviliansAI::PanicAt({0, 0, 0}, 20), 2);
    AdvanceSeconds(3.1f);
    EXPECT_FALSE(Running(near));
}

// A traffic walker strolls with its agent; a civilian hit takes the agent to run from the
// player and hands it back when the run is over; the two never steer it at the same time.
// A death leaves the traffic's count at once, and only once.
class CivilianWalkerTest : public CiviliansAITest {
protected:
    void SetUp() override {
        CiviliansAITest::SetUp();
        dir_ = std::make_unique<NavTestDir>();
        Make("Floor")->AddComponent<NavMeshSource>()->SetQuad({0, 0, 0}, 120, 120);
    }
    void TearDown() override {
        CiviliansAITest::TearDown();
        dir_.reset();
    }
    std::unique_ptr<NavTestDir> dir_;
};

TEST_F(CivilianWalkerTest, AWalkersAgentHasOneOwnerAtATimeAndADeathCountsOnce) {
    GameObject* player = MakePlayer({0, 0, -10});
    GameObject* walk = Make("WalkPath");
    for (int i = 0; i < 4; ++i) Make("P" + std::to_string(i), walk->transform())->transform()->SetPosition({float(i) * 8 - 12, 0, 10});
    GameObject* tmObject = Make("Traffic");
    auto* tm = tmObject->AddComponent<TrafficManager>();
    tm->maxPedestrians = 0;
    tm->maxVehicles = 0;
    tm->pedestrianLayer = GameLayers::Civilians;  // as the game sets it
    tm->player = player;
    tm->onPedestrianSpawned.push_back([](GameObject& go) { go.AddComponent<CiviliansAI>()->runSpeed = 4; });
    StepFrames(1);
    GameObject* go = tm->SpawnPedestrianAt(walk->transform(), 1);
    ASSERT_NE(go, nullptr);
    auto* civilian = go->GetComponent<CiviliansAI>();
    auto* walker = go->GetComponent<TrafficPedestrian>();
    ASSERT_NE(civilian, nullptr) << "every walker is a civilian";
    EXPECT_EQ(go->layer, GameLayers::Civilians);
    EXPECT_EQ(tm->pedestrianCount, 1);
    auto* agent = go->GetComponent<NavMeshAgent>();
    AdvanceSeconds(1.0f);
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(walker->ownsAgent());
    EXPECT_FALSE(civilian->steersAgent());
    const Vector3 strollGoal = agent->destination();
    EXPECT_NEAR(strollGoal.z, 10, 0.5f) << "walking its path";

    civilian->GetDamage(20);
    EXPECT_FALSE(walker->ownsAgent());
    EXPECT_TRUE(civilian->steersAgent());
    const Vector3 start = go->transform()->position();
    bool bothSteer = false, pathGoal = false;
    for (float t = 0; t < 5.5f; t += frameTime) {
        StepFrames(1);
        bothSteer |= walker->ownsAgent() == civilian->steersAgent();
        pathGoal |= std::abs(agent->destination().z - 10) < 0.5f && t > 0.9f;
    }
    EXPECT_FALSE(bothSteer);
    EXPECT_FALSE(pathGoal) << "the stroll did not take the agent back while it ran";
    EXPECT_GT(go->transform()->position().z, start.z + 4) << "ran away from the player, who is south";
    AdvanceSeconds(0.6f);
    EXPECT_TRUE(walker->ownsAgent()) << "handed back after the run";
    EXPECT_FALSE(civilian->steersAgent());
    AdvanceSeconds(1.0f);
    EXPECT_NEAR(agent->destination().z, 10, 0.5f) << "back on its path";

    civilian->GetDamage(100);
    EXPECT_EQ(tm->pedestrianCount, 0) << "left the count at death";
    EXPECT_TRUE(tm->pedestrians().empty());
    Ref<GameObject> body(go);
    AdvanceSeconds(3);
    EXPECT_FALSE(body);
    EXPECT_EQ(tm->pedestrianCount, 0);
    EXPECT_EQ(ui->inGameCashCount, 50);
}

}  // namespace nh::testing
