/*
 * These tests assemble a runner by hand, hit it through ReduceEnemyHealth or bring a body close to
 * it, and read back its health, its slider, the animator's RunNow flag and its physics state. The
 * mission number and the objective live on the fixture's gm, which is shared by the cases of a
 * loop, so each case sets them again and destroys its runners before the next. Frames are stepped
 * between building, acting and checking, because parts of the behaviour take effect only as the
 * loop runs.
 */
#include "engine/physics/SphereCollider.hpp"
#include "engine/ui/Slider.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "packages/minimap/MapMarker.hpp"
#include "tests/game/combat/HazardFixture.hpp"

namespace nh::testing {

namespace {

// The graph is built on the first call and then shared by the runners, handed out as const so that
// none can alter it for the others. No transition reads RunNow, so that flag is observed on its
// own and moves no state.
std::shared_ptr<const AnimatorController> RunnerGraph() {
    static auto graph = [] {
        auto c = std::make_shared<AnimatorController>("TestRunner");
        c->AddBool("RunNow").AddTrigger("Dead");
        auto& sm = c->AddLayer("Base Layer").stateMachine;
        sm.AddState("Idle");
        sm.AddState("Dead");
        sm.AddAnyStateTransition("Dead", 0.05f).If("Dead");
        return c;
    }();
    return graph;
}

class SpookyRunnerTest : public HazardFixture {
protected:
    // The runner script goes on after the animator, body, colliders and marker, so they are
    // present if it looks for them on its object. Its own fields are filled before the caller
    // steps a frame.
    SpookyRunner* MakeRunner(const char* name, float health, const Vector3& at = {}) {
        GameObject* r = Make(name);
        r->layer = GameLayers::Runners;
        r->transform()->SetPosition(at);
        r->AddComponent<Animator>(RunnerGraph());
        r->AddComponent<Rigidbody>()->isKinematic = true;
        auto* cap = r->AddComponent<CapsuleCollider>();
        cap->center = {0, 0.9f, 0};
        // This trigger is the runner's reach: a body 3 units away lies inside its radius of 8, one
        // at 20 or 30 outside.
        auto* sense = r->AddComponent<SphereCollider>();
        sense->isTrigger = true;
        sense->radius = 8;
        r->AddComponent<MapMarker>();
        auto* runner = r->AddComponent<SpookyRunner>();
        runner->enemyHealth = health;
        runner->mainCanvas = Make("HealthBar", r->transform());
        runner->healthSlider = Make("Slider", runner->mainCanvas->transform())->AddComponent<Slider>();
        // The maximum is raised before the value is set, so that a health of 100 already lies
        // within the slider's range.
        runner->healthSlider->maxValue = 1000;
        runner->healthSlider->SetValue(health);
        return runner;
    }
    static bool RunNow(SpookyRunner* r) { return r->GetComponent<Animator>()->GetBool("RunNow"); }
};

}  // namespace

// Only the hunted runner takes damage: in mission 6 the active objective, in mission 9 every
// runner (which then runs); elsewhere a hit takes nothing.
TEST_F(SpookyRunnerTest, RunnersAreHurtOnlyByTheMissionThatHuntsThem) {
    // Here health is what must be left after a hit of 30 on 100: 70 when the hit counts, 100 when
    // it does not.
    struct Case {
        const char* what;
        int mission;
        bool isObjective;
        float health;
        bool runs;
    };
    const Case cases[] = {
        {"mission 6, the objective", 6, true, 70, false},
        {"mission 6, another runner", 6, false, 100, false},
        {"mission 9", 9, false, 70, true},
        {"mission 3", 3, true, 100, false},
        {"mission 0", 0, false, 100, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SpookyRunner* hunted = MakeRunner("RunnerWithTheCase", 100);
        SpookyRunner* jogger = MakeRunner("Jogger", 100);
        gm->levelNum = k.mission;
        // When the case runner is not the objective the jogger is, so the miss is tested against a
        // real objective and not against none.
        gm->activeObjective = k.isObjective ? hunted->gameObject() : jogger->gameObject();
        StepFrames(1);
        hunted->ReduceEnemyHealth(30);
        EXPECT_FLOAT_EQ(hunted->enemyHealth, k.health);
        EXPECT_FLOAT_EQ(hunted->healthSlider->value(), k.health);
        EXPECT_EQ(RunNow(hunted), k.runs);
        EXPECT_FALSE(hunted->dead);
        Destroy(hunted->gameObject());
        Destroy(jogger->gameObject());
        StepFrames(1);
    }
}

// A runner with no health left dies on its first hit, whatever the mission; it dies once.
TEST_F(SpookyRunnerTest, ARunnerWithNoHealthDiesOnTheFirstHitInAnyMission) {
    for (int mission : {0, 6, 9}) {
        SCOPED_TRACE(mission);
        SpookyRunner* r = MakeRunner("Runner", 0);
        gm->levelNum = mission;
        gm->activeObjective.reset();
        // Cleared for each mission, so that finding it true below is the work of this death and
        // not of the previous one.
        gm->updateOnce = false;
        StepFrames(1);
        // Set by hand so that the check below proves dying clears it; a flag that was false all
        // along would prove nothing.
        r->GetComponent<Animator>()->SetBool("RunNow", true);
        r->ReduceEnemyHealth(1);
        EXPECT_TRUE(r->dead);
        EXPECT_FALSE(r->mainCanvas->activeSelf());
        EXPECT_FALSE(RunNow(r));
        EXPECT_FALSE(r->enabled());
        EXPECT_TRUE(gm->updateOnce);
        EXPECT_FALSE(r->GetComponent<Rigidbody>()->isKinematic) << "falls under physics";
        StepFrames(1);
        EXPECT_EQ(r->GetComponent<MapMarker>(), nullptr) << "off the mini-map";
        const float left = r->enemyHealth;
        // Mission 9 hurts living runners, so unchanged health after this switch can only come from
        // the runner being dead.
        gm->levelNum = 9;
        r->ReduceEnemyHealth(50);
        EXPECT_FLOAT_EQ(r->enemyHealth, left) << "later hits are ignored";
        EXPECT_EQ(gm->enemyCount, 0) << "a runner is not a counted kill";
        Destroy(r->gameObject());
        StepFrames(1);
    }
}

// The player coming near sets a runner running; another body does not.
TEST_F(SpookyRunnerTest, ThePlayerComingNearSetsItRunning) {
    SpookyRunner* r = MakeRunner("Runner", 100, {0, 0, 0});
    GameObject* crate = Make("Crate");
    crate->transform()->SetPosition({0, 1, 20});
    crate->AddComponent<Rigidbody>()->useGravity = false;
    crate->AddComponent<CapsuleCollider>();
    GameObject* player = MakePlayer({0, 0, 30});
    StepFrames(2);
    // The crate is now about 3.2 units away, well inside the trigger. It goes before the player
    // because a runner already running could not show that the crate was ignored.
    crate->transform()->SetPosition({0, 1, 3});
    StepFrames(3);
    EXPECT_FALSE(RunNow(r));
    player->transform()->SetPosition({3, 0, 0});
    StepFrames(3);
    EXPECT_TRUE(RunNow(r));
}

}  // namespace nh::testing
