/*
 * Checks what runs on game time: delayed and repeated invocations, fixed steps and routines, and
 * at the end key input reaching Update. Small behaviours count or record their calls while the
 * fixture advances frames, and the checks read those records afterwards. Some tests change
 * Time::timeScale to pause or slow the clock. Calls land on whole frames, so checks are placed a
 * little before or after a deadline rather than right on it.
 */
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class Timed : public Behaviour {
public:
    int hits = 0, ticks = 0;
    void Hit() { ++hits; }
    void Tick() { ++ticks; }
};

class TimingTest : public testing::EngineFixture {};

TEST_F(TimingTest, InvokeFiresOnceAfterItsDelay) {
    auto* t = Make("a")->AddComponent<Timed>();
    t->Invoke(&Timed::Hit, 1.0f);
    AdvanceSeconds(0.95f);
    EXPECT_EQ(t->hits, 0);
    EXPECT_TRUE(t->IsInvoking(&Timed::Hit));
    AdvanceSeconds(0.1f);
    EXPECT_EQ(t->hits, 1);
    AdvanceSeconds(2.0f);
    EXPECT_EQ(t->hits, 1);
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(TimingTest, InvokeRepeatingKeepsItsPeriodUntilCancelled) {
    // Short frames keep the 0.05 s margins around the due times several frames wide.
    frameTime = 0.01f;
    auto* t = Make("a")->AddComponent<Timed>();
    t->InvokeRepeating(&Timed::Tick, 0.5f, 1.0f);
    t->Invoke(&Timed::Hit, 10.0f);
    AdvanceSeconds(0.45f);
    EXPECT_EQ(t->ticks, 0);
    AdvanceSeconds(0.1f);  // 0.55
    EXPECT_EQ(t->ticks, 1);
    // Due at 0.5, 1.5 and 2.5 s, so three ticks by 2.55.
    AdvanceSeconds(2.0f);  // 2.55
    EXPECT_EQ(t->ticks, 3);
    t->CancelInvoke(&Timed::Tick);
    AdvanceSeconds(3.0f);
    EXPECT_EQ(t->ticks, 3);
    EXPECT_TRUE(t->IsInvoking(&Timed::Hit));  // other method untouched
    t->CancelInvoke();
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(TimingTest, InvocationsStandStillAtTimeScaleZero) {
    auto* t = Make("a")->AddComponent<Timed>();
    t->Invoke(&Timed::Hit, 0.5f);
    Time::timeScale = 0;
    // However many frames pass, a zero scale makes deltaTime 0, so the 0.5 s delay does not run
    // down.
    StepFrames(600);
    EXPECT_EQ(t->hits, 0);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    Time::timeScale = 1;
    AdvanceSeconds(0.55f);
    EXPECT_EQ(t->hits, 1);
}

TEST_F(TimingTest, InvocationsSurviveDisableButNotDestroy) {
    GameObject* go = Make("a");
    auto* t = go->AddComponent<Timed>();
    t->Invoke(&Timed::Hit, 0.2f);
    // Disabling the behaviour leaves its pending invocation alive, unlike destroying its object
    // further down.
    t->SetEnabled(false);
    AdvanceSeconds(0.3f);
    EXPECT_EQ(t->hits, 1);
    t->Invoke(&Timed::Hit, 0.2f);
    Destroy(go);
    AdvanceSeconds(0.5f);  // must not touch the freed behaviour (ASan would tell)
}

class FixedCounter : public Behaviour {
public:
    int steps = 0;
    float dtSeen = 0;
    void FixedUpdate() override {
        ++steps;
        // Inside a fixed step deltaTime reads as the step length, 0.02, not as the frame's 1/60.
        dtSeen = Time::deltaTime;
    }
};

TEST_F(TimingTest, FixedStepRunsAtFiftyHertzOfGameTime) {
    auto* f = Make("a")->AddComponent<FixedCounter>();
    frameTime = 1.0f / 60.0f;
    StepFrames(60);  // one second
    // 1 s / 0.02 s = 50 steps; one either way is allowed for time left over between frames.
    EXPECT_NEAR(f->steps, 50, 1);
    EXPECT_FLOAT_EQ(f->dtSeen, 0.02f);
    Time::timeScale = 0;
    int before = f->steps;
    StepFrames(30);
    EXPECT_EQ(f->steps, before);
    Time::timeScale = 0.5f;
    StepFrames(60);
    // 60 frames at half scale are 0.5 s of game time: 0.5 / 0.02 = 25 steps.
    EXPECT_NEAR(f->steps - before, 25, 1);
}

class Walker : public Behaviour {
public:
    std::vector<float> marks;
    Ref<GameObject> target;
    bool sawTargetGone = false;
    bool finished = false;
    // Leaves a mark at each stage: the start, after 1 s, a frame later, -1 from Inner, and the
    // end, five in all. The number of marks tells how far the routine got.
    Routine Walk() {
        marks.push_back(Time::time);
        co_await WaitForSeconds(1.0f);
        marks.push_back(Time::time);
        co_await NextFrame();
        marks.push_back(Time::time);
        co_await Inner();
        marks.push_back(Time::time);
        finished = true;
    }
    Routine Inner() {
        co_await WaitForSeconds(0.5f);
        marks.push_back(-1);
    }
    Routine Watch() {
        co_await WaitForSeconds(1.0f);
        // Read only after the wait, so it shows whether a Ref held across a suspension notices the
        // destruction.
        sawTargetGone = !target;
    }
};

TEST_F(TimingTest, RoutineWaitsOnGameTimeAndNests) {
    auto* w = Make("a")->AddComponent<Walker>();
    w->StartRoutine(w->Walk());
    ASSERT_EQ(w->marks.size(), 1u);  // ran to its first wait at once
    AdvanceSeconds(0.9f);
    EXPECT_EQ(w->marks.size(), 1u);
    Time::timeScale = 0;
    StepFrames(200);
    EXPECT_EQ(w->marks.size(), 1u);  // stands still while paused
    Time::timeScale = 1;
    ASSERT_TRUE(StepUntil([&] { return w->marks.size() == 2; }, 20));
    EXPECT_GE(w->marks[1] - w->marks[0], 1.0f);
    StepFrames(1);
    EXPECT_EQ(w->marks.size(), 3u);
    AdvanceSeconds(0.6f);
    EXPECT_TRUE(w->finished);
    // Inner's mark comes before Walk's last one: awaiting a routine holds the caller until it is
    // done.
    EXPECT_EQ(w->marks[3], -1.0f);
}

TEST_F(TimingTest, RoutineEndsWithItsObject) {
    GameObject* go = Make("a");
    auto* w = go->AddComponent<Walker>();
    w->StartRoutine(w->Walk());
    go->SetActive(false);
    AdvanceSeconds(3.0f);
    go->SetActive(true);
    AdvanceSeconds(3.0f);
    EXPECT_EQ(w->marks.size(), 1u);  // deactivation ended it for good
    w->StartRoutine(w->Walk());
    Destroy(go);
    AdvanceSeconds(3.0f);  // the routine's frame went with its object
    // The Walker is gone with its object, so the engine's count is checked instead of the marks.
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(TimingTest, RoutineFindsADestroyedTargetGone) {
    auto* w = Make("a")->AddComponent<Walker>();
    GameObject* victim = Make("victim");
    w->target = victim;
    w->StartRoutine(w->Watch());
    StepFrames(1);
    Destroy(victim);
    AdvanceSeconds(1.5f);
    EXPECT_TRUE(w->sawTargetGone);
}

TEST_F(TimingTest, StopRoutineEndsOnlyThatRoutine) {
    auto* w = Make("a")->AddComponent<Walker>();
    RoutineHandle h = w->StartRoutine(w->Walk());
    auto* w2 = Make("b")->AddComponent<Walker>();
    w2->StartRoutine(w2->Walk());
    w->StopRoutine(h);
    AdvanceSeconds(2.0f);
    // Stopped at its first wait, so only the starting mark is there, while the same routine on the
    // other object runs on.
    EXPECT_EQ(w->marks.size(), 1u);
    EXPECT_GE(w2->marks.size(), 3u);
}

}  // namespace
}  // namespace nh

#include "engine/input/Input.hpp"

namespace nh {
namespace {

class KeyWatcher : public Behaviour {
public:
    int downs = 0, heldFrames = 0;
    void Update() override {
        downs += Input::GetKeyDown(KeyCode::W) ? 1 : 0;
        heldFrames += Input::GetKey(KeyCode::W) ? 1 : 0;
    }
};

TEST_F(TimingTest, FixtureInputReachesBehavioursFromTheNextFrame) {
    auto* w = Make("w")->AddComponent<KeyWatcher>();
    TapKey(KeyCode::W, 3);
    // Three held frames are expected though two are stepped here, so TapKey steps frames itself.
    // The extra ones would show a key left down.
    StepFrames(2);
    EXPECT_EQ(w->downs, 1);
    EXPECT_EQ(w->heldFrames, 3);
}

}  // namespace
}  // namespace nh
