/*
 * Walks navmesh agents through a real engine and checks their movement, state flags and path
 * queue. The fixture places a floor and a wall as mesh sources, and the first stepped frame turns
 * them into a navmesh that agents can stand on. SetDestination then queues a path request, and
 * later frames serve it and move the agent's transform. Tests therefore make their agents, step a
 * frame, and only then give destinations. Time is counted in frames of 1/60 s, so limits such as
 * 60 * 30 mean thirty seconds of game time.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSource.hpp"
#include "engine/nav/NavSystem.hpp"
#include "tests/engine/nav/NavTestDir.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

// A 40 m floor with a wall across the straight line from west to east: x in [-1, 1], z in [-10, 10].
class NavAgentTest : public testing::EngineFixture {
protected:
    // The engine has to be up before objects can be made, and the directory has to exist before
    // the first frame builds a mesh. Nothing is built here: the sources wait for the first
    // StepFrames.
    void SetUp() override {
        EngineFixture::SetUp();
        dir_ = std::make_unique<testing::NavTestDir>();
        GameObject* floor = Make("Floor");
        floor->transform()->SetPosition({0, 0, 0});
        floor->AddComponent<NavMeshSource>()->SetQuad({0, 0, 0}, 40, 40);
        wall = Make("Wall");
        wall->transform()->SetPosition({0, 1.5f, 0});
        auto* w = wall->AddComponent<NavMeshSource>();
        // The box is centred on its object, which is raised by 1.5 m, so a height of 3 puts it on
        // the floor from y = 0 to y = 3.
        w->SetBox({0, 0, 0}, {2, 3, 20});
        w->area = NavArea::NotWalkable;
    }
    // Reverse of SetUp: the engine goes first, while the directory it may still use exists.
    void TearDown() override {
        EngineFixture::TearDown();
        dir_.reset();
    }

    // Returns a pointer owned by the game object; it dangles once that object is destroyed. In a
    // new scene the agent has no mesh to stand on until a frame has run.
    NavMeshAgent* MakeAgent(const Vector3& at, const char* name = "Agent") {
        GameObject* go = Make(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    NavSystem& nav() { return engine().System<NavSystem>(); }

    // Kept so that a test can switch the wall's source off and have the mesh rebuilt without it.
    GameObject* wall = nullptr;

private:
    std::unique_ptr<testing::NavTestDir> dir_;
};

// Distance on the ground plane; agents stand on the mesh surface.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Tests the wall's own footprint, not grown by the agent radius, and ignores height. The bounds
// are strict, so a point exactly on a face counts as outside.
bool InWall(const Vector3& p) { return std::abs(p.x) < 1.0f && std::abs(p.z) < 10.0f; }

// The parameter is the stopping distance in metres.
class NavAgentArriveTest : public NavAgentTest, public ::testing::WithParamInterface<float> {};

TEST_P(NavAgentArriveTest, WalksRoundTheWallAndHaltsWithinStoppingDistance) {
    const float stopping = GetParam();
    NavMeshAgent* agent = MakeAgent({-8, 0, 0});
    agent->stoppingDistance = stopping;
    StepFrames(1);  // sources become a navmesh at the frame start
    ASSERT_TRUE(agent->isOnNavMesh());
    // The straight line from x = -8 to x = 8 at z = 0 runs through the middle of the wall, so a
    // detour is forced.
    const Vector3 goal{8, 0, 0};
    EXPECT_TRUE(agent->SetDestination(goal));
    // The request is only queued at this point; a later frame computes the path.
    EXPECT_TRUE(agent->pathPending());

    float farthestZ = 0;
    bool enteredWall = false;
    // The condition also gathers data: each check updates the widest detour and whether the agent
    // was ever inside the wall. hasPath() is tested first so that a remaining distance read before
    // the path exists cannot pass for arrival. Low speed is required as well, so an agent that is
    // still rolling past does not count.
    const bool arrived = StepUntil(
        [&] {
            const Vector3 p = agent->transform()->position();
            farthestZ = std::max(farthestZ, std::abs(p.z));
            enteredWall |= InWall(p);
            return agent->hasPath() && agent->remainingDistance() <= stopping + 0.05f &&
                   agent->velocity().magnitude() < 0.05f;
        },
        60 * 30);
    ASSERT_TRUE(arrived) << "at " << agent->transform()->position().x << "," << agent->transform()->position().z;
    EXPECT_FALSE(enteredWall);
    EXPECT_GT(farthestZ, 10.0f);  // went round the end of the wall
    const Vector3 end = agent->transform()->position();
    // With a stopping distance of 2, this line and the next check together want the agent between
    // 1.4 m and 2.25 m from the goal. With 0 only the upper bound of 0.25 m applies.
    EXPECT_LE(Vector3::Distance(end, goal), stopping + 0.25f);
    if (stopping > 0) {
        EXPECT_GT(Vector3::Distance(end, goal), stopping - 0.6f);  // did not walk on to the goal
    }
    EXPECT_FALSE(agent->pathPending());
    // And stays there, facing the way it came in.
    StepFrames(60);
    // Measured against where it halted, not against the goal, so slow creeping over the 60 frames
    // is caught.
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), end), 0.05f);
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, NavAgentArriveTest, ::testing::Values(0.0f, 2.0f));

TEST_F(NavAgentTest, TurnsTowardItsVelocityAtAngularSpeed) {
    NavMeshAgent* agent = MakeAgent({-15, 0, -15});
    agent->angularSpeed = 90;
    StepFrames(1);
    agent->SetDestination({-15, 0, 15});  // due north, the object faces +z already: turn to -x first
    // A yaw of 90 degrees faces +x, a quarter turn away from the goal along +z.
    agent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // Lets the path arrive and the agent get moving before the turn is measured.
    StepFrames(6);
    const float yaw0 = agent->transform()->eulerAngles().y;
    StepFrames(6);
    // DeltaAngle gives the short way round, so a yaw that crosses 0 and reads near 360 does not
    // look like a huge turn.
    const float turned = std::abs(Mathf::DeltaAngle(yaw0, agent->transform()->eulerAngles().y));
    EXPECT_GT(turned, 4.0f);
    // Six frames at 90 degrees per second allow 90 * 6 / 60 = 9 degrees, plus half a degree of
    // slack.
    EXPECT_LE(turned, 90.0f * 6 / 60 + 0.5f);
    // Two seconds, about twice what a quarter turn needs at this speed.
    StepFrames(120);
    EXPECT_NEAR(Mathf::DeltaAngle(agent->transform()->eulerAngles().y, 0), 0, 2.0f);
}

TEST_F(NavAgentTest, StopHaltsAndKeepsPathResumeGoesOn) {
    NavMeshAgent* agent = MakeAgent({-15, 0, 15});
    agent->acceleration = 20;
    StepFrames(1);
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    AdvanceSeconds(1.5f);
    EXPECT_GT(agent->velocity().magnitude(), 2.0f);
    agent->Stop();
    AdvanceSeconds(1.0f);
    // Taken after a second of braking, so the next check compares standstill with standstill and
    // not with the run-out.
    const Vector3 held = agent->transform()->position();
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);
    AdvanceSeconds(1.0f);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), held), 0.01f);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_TRUE(agent->hasPath());
    // Start and goal are 30 m apart, so a stopped agent that kept its path still has a good
    // stretch left.
    EXPECT_GT(agent->remainingDistance(), 5.0f);

    // Setting a destination while stopped does not start it.
    ASSERT_TRUE(agent->SetDestination({15, 0, 14}));
    AdvanceSeconds(0.5f);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), held), 0.01f);

    agent->Resume();
    EXPECT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {15, 0, 14}) < 0.3f; },
                          60 * 15));
}

TEST_F(NavAgentTest, PausedGameTimeFreezesAgents) {
    NavMeshAgent* agent = MakeAgent({-15, 0, 15});
    StepFrames(1);
    agent->SetDestination({15, 0, 15});
    StepFrames(30);
    const Vector3 at = agent->transform()->position();
    // Frames keep running at scale 0, but no game time passes. The position must match exactly,
    // not just nearly.
    Time::timeScale = 0;
    StepFrames(30);
    EXPECT_EQ(agent->transform()->position(), at);
    Time::timeScale = 1;
    StepFrames(10);
    EXPECT_GT(agent->transform()->position().x, at.x);
}

TEST_F(NavAgentTest, DisabledAgentIgnoresDestinationsAndLeavesTheCrowd) {
    NavMeshAgent* agent = MakeAgent({-15, 0, 15});
    NavMeshAgent* other = MakeAgent({-15, 0, 12}, "Other");
    StepFrames(1);
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    ASSERT_TRUE(other->SetDestination({15, 0, 12}));
    AdvanceSeconds(0.5f);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    // Leaving the crowd takes effect in SetEnabled itself, with no frame in between. Only "Other"
    // is left.
    EXPECT_EQ(nav().agentCount(), 1);

    Log::Capture log;
    EXPECT_FALSE(agent->SetDestination({-15, 0, -15}));
    const Vector3 at = agent->transform()->position();
    AdvanceSeconds(1.0f);
    EXPECT_EQ(agent->transform()->position(), at);
    // It started at x = -15, so it has covered more than 2 m.
    EXPECT_GT(other->transform()->position().x, -13.0f);  // the crowd went on without it

    // Back in the crowd where it was left, with no path from before.
    agent->transform()->SetPosition({-12, 0, -15});
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    // A second of standing still shows that the goal from before the disabling was dropped.
    AdvanceSeconds(1.0f);
    EXPECT_LT(Flat(agent->transform()->position(), {-12, 0, -15}), 0.05f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->SetDestination({-12, 0, -5}));
    EXPECT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {-12, 0, -5}) < 0.3f; },
                          60 * 10));
}

TEST_F(NavAgentTest, AgentOffTheMeshReportsSoUntilMovedOnIt) {
    // The floor ends at 20 on each axis, far from this point.
    NavMeshAgent* agent = MakeAgent({100, 0, 100});
    StepFrames(2);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({0, 0, 15}));
    StepFrames(10);
    // Exact equality: an agent without a mesh must leave its transform alone and not pull it to
    // the nearest floor.
    EXPECT_EQ(agent->transform()->position(), Vector3(100, 0, 100));
    EXPECT_EQ(agent->velocity(), Vector3());

    // High above the floor is off the mesh too.
    agent->transform()->SetPosition({-15, 20, 15});
    StepFrames(2);
    EXPECT_FALSE(agent->isOnNavMesh());

    // Set down on the floor (landed, carried), it joins the crowd.
    agent->transform()->SetPosition({-15, 0, 15});
    StepFrames(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({-10, 0, 15}));
}

TEST_F(NavAgentTest, WarpAndOutsideMovesRelocateTheAgent) {
    NavMeshAgent* agent = MakeAgent({-15, 0, 15});
    StepFrames(1);
    agent->SetDestination({15, 0, 15});
    AdvanceSeconds(0.5f);
    // Warp moves the agent at once and clears its path, unlike the plain SetPosition further down.
    EXPECT_TRUE(agent->Warp({-15, 0, -15}));
    EXPECT_FALSE(agent->hasPath());
    // Thirty frames on the spot show that the old goal is not taken up again.
    StepFrames(30);
    EXPECT_LT(Flat(agent->transform()->position(), {-15, 0, -15}), 0.05f);
    // A failed warp takes the agent off the mesh instead of leaving it where it was. The next warp
    // shows it can come back.
    EXPECT_FALSE(agent->Warp({200, 0, 0}));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->Warp({-15, 0, -15}));

    // Game code teleporting the object keeps the agent's goal.
    agent->SetDestination({-15, 0, -5});
    StepFrames(5);
    // The goal survives but the old path is no use from here: the new route has to pass the
    // southern end of the wall to reach the west side.
    agent->transform()->SetPosition({15, 0, -15});
    StepFrames(2);
    // The tolerance is wide because the agent may already be walking again in these two frames.
    EXPECT_LT(Flat(agent->transform()->position(), {15, 0, -15}), 0.5f);
    EXPECT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {-15, 0, -5}) < 0.3f; },
                          60 * 20));
}

TEST_F(NavAgentTest, ManyRequestsAreSpreadOverFramesAndTheCrowdGrows) {
    // Set low so that the queue drains in countable steps of ten.
    nav().maxPathRequestsPerFrame = 10;
    std::vector<NavMeshAgent*> agents;
    // Ten columns by ten rows, 1.5 m apart: x runs from -18 to -4.5 and z from 4 to 17.5, all west
    // of the wall.
    for (int i = 0; i < 100; ++i)
        agents.push_back(MakeAgent({-18.0f + float(i % 10) * 1.5f, 0, 4.0f + float(i / 10) * 1.5f}));
    StepFrames(1);
    EXPECT_GE(nav().crowdCapacity(), 100);
    for (auto* a : agents) ASSERT_TRUE(a->isOnNavMesh());
    // Each agent heads straight south in its own column, so no route has to go round the wall.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(agents[size_t(i)]->SetDestination({-18.0f + float(i % 10) * 1.5f, 0, -15}));
    // The same goal again costs nothing.
    for (auto* a : agents) a->SetDestination(a->destination());
    EXPECT_EQ(nav().queuedPathRequests(), 100);
    StepFrames(1);
    EXPECT_EQ(nav().queuedPathRequests(), 90);
    // Agents destroyed while queued are dropped from the queue safely.
    for (int i = 90; i < 100; ++i) Destroy(agents[size_t(i)]->gameObject());
    // Drops the pointers to the destroyed agents before any loop can touch them.
    agents.resize(90);
    // Ninety entries were queued before the ten were destroyed, so nine frames at ten a frame are
    // enough to empty the queue.
    StepFrames(9);
    EXPECT_EQ(nav().queuedPathRequests(), 0);
    EXPECT_EQ(nav().agentCount(), 90);
    AdvanceSeconds(3.0f);
    for (int i = 0; i < 90; ++i) {
        NavMeshAgent* a = agents[size_t(i)];
        EXPECT_FALSE(a->pathPending());
        EXPECT_TRUE(a->hasPath());
        // Compared with the agent's own starting row: one from the last row began at z = 17.5 and
        // must now be below 17.
        EXPECT_LT(a->transform()->position().z, 4.0f + float(i / 10) * 1.5f - 0.5f);  // all on their way
    }
}

// Steps every frame (no focus) or, far from the focus, every third frame.
class NavAgentRateTest : public NavAgentTest, public ::testing::WithParamInterface<bool> {
protected:
    // With the focus 1000 m to the south and full rate only within 5 m of it, the whole floor
    // counts as far. Steps then come every third frame.
    void FarFromFocus() {
        nav().SetFocus({0, 0, -1000});
        nav().fullRateDistance = 5;
        nav().farStepInterval = 3;
    }
};

TEST_P(NavAgentRateTest, HeadOnAgentsAvoidEachOtherAndArrive) {
    if (GetParam()) FarFromFocus();
    NavMeshAgent* a = MakeAgent({-15, 0, 15}, "A");
    // Offset by 0.2 m, so the two lines of travel nearly coincide and the agents have to make way
    // for each other.
    NavMeshAgent* b = MakeAgent({15, 0, 15.2f}, "B");
    a->stoppingDistance = b->stoppingDistance = 1.0f;
    StepFrames(1);
    ASSERT_TRUE(a->SetDestination({15, 0, 15}));
    ASSERT_TRUE(b->SetDestination({-15, 0, 15}));
    // Larger than any distance on a 40 m floor, so the first sample replaces it.
    float closest = 100;
    const bool arrived = StepUntil(
        [&] {
            closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
            return a->remainingDistance() <= 1.05f && b->remainingDistance() <= 1.05f &&
                   a->velocity().magnitude() < 0.05f && b->velocity().magnitude() < 0.05f;
        },
        60 * 20);
    ASSERT_TRUE(arrived);
    EXPECT_GT(closest, 0.8f);  // radii 0.5 each: no walking through one another
    // The stopping distance of 1 plus a quarter metre of slack.
    EXPECT_LE(Flat(a->transform()->position(), {15, 0, 15}), 1.25f);
    EXPECT_LE(Flat(b->transform()->position(), {-15, 0, 15}), 1.25f);
}

INSTANTIATE_TEST_SUITE_P(StepRates, NavAgentRateTest, ::testing::Bool());

TEST_F(NavAgentTest, FarAgentsStepLessOftenButKeepPace) {
    // The near lane at z = 14 is at most about 15 m from the focus, inside the 25 m limit. The far
    // lane at z = -14 is never closer than 29 m. Both lanes pass beyond the ends of the wall, so
    // the routes are straight and comparable.
    nav().SetFocus({0, 0, 15});
    nav().fullRateDistance = 25;
    nav().farStepInterval = 3;
    NavMeshAgent* nearAgent = MakeAgent({-15, 0, 14}, "Near");
    NavMeshAgent* farAgent = MakeAgent({-15, 0, -14}, "Far");
    StepFrames(1);
    ASSERT_TRUE(nearAgent->SetDestination({15, 0, 14}));
    ASSERT_TRUE(farAgent->SetDestination({15, 0, -14}));
    StepFrames(30);  // both under way
    int nearMoves = 0, farMoves = 0;
    for (int f = 0; f < 120; ++f) {
        const Vector3 n0 = nearAgent->transform()->position(), f0 = farAgent->transform()->position();
        StepFrames(1);
        // Adds 1 for each frame in which the position changed at all.
        nearMoves += nearAgent->transform()->position() != n0;
        farMoves += farAgent->transform()->position() != f0;
    }
    EXPECT_EQ(nearMoves, 120);
    // 120 frames at one step in three make 40; the slack of one covers where the count starts
    // within the cycle of three.
    EXPECT_NEAR(farMoves, 40, 1);
    // Each far step covers the frames it skipped: the two walk side by side.
    EXPECT_NEAR(farAgent->transform()->position().x, nearAgent->transform()->position().x, 0.2f);
    // The reported velocity is per second, so a step that covers three frames must not make it
    // look three times as fast.
    EXPECT_NEAR(farAgent->velocity().magnitude(), nearAgent->velocity().magnitude(), 0.05f);

    // Without a focus the far agent steps every frame again.
    nav().ClearFocus();
    // One frame is enough for the check only if the agent no longer waits for its turn in the
    // cycle.
    const Vector3 f0 = farAgent->transform()->position();
    StepFrames(1);
    EXPECT_NE(farAgent->transform()->position(), f0);
}

TEST_F(NavAgentTest, ChangedSourcesRebuildTheMesh) {
    StepFrames(1);
    ASSERT_TRUE(nav().navMesh());
    NavMeshHit hit;
    // The origin is 1 m inside the wall, so a search radius of 0.5 cannot reach the floor beside
    // it.
    EXPECT_FALSE(nav().navMesh()->SamplePosition({0, 0, 0}, 0.5f, &hit));
    // Disabling a source counts as a change, and the next frame builds a mesh in which the floor
    // runs through here.
    wall->GetComponent<NavMeshSource>()->SetEnabled(false);
    StepFrames(1);
    ASSERT_TRUE(nav().navMesh());
    EXPECT_TRUE(nav().navMesh()->SamplePosition({0, 0, 0}, 0.5f, &hit));

    // Agents follow onto the new mesh; with every source gone there is no mesh.
    NavMeshAgent* agent = MakeAgent({-5, 0, 0});
    StepFrames(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    // The wall's source is already disabled, so the floor is the last one in use.
    Destroy(GameObject::Find("Floor"));
    StepFrames(2);
    EXPECT_EQ(nav().navMesh(), nullptr);
    EXPECT_FALSE(agent->isOnNavMesh());
}

}  // namespace
}  // namespace nh
