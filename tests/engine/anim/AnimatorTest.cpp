/*
 * Tests the animator on a small rig of named bones, using one shared controller with four layers.
 * Tests set parameters or ask for states, step the engine, then read state names and bone
 * rotations. Because the shared poses don't change over their length, a bone's angle tells which
 * states and weights are in effect, whatever the time within the clip. Later tests build their own
 * controllers for comparisons, blend trees and events, and others check how animation mixes with
 * scripts, disabling and destroyed bones. Layer numbers in the tests follow the order in which the
 * layers are added.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

// Makes a clip that holds one pose, by giving each bone the same key at start and end. The hips
// are keyed in each clip too, so a layer without a mask would move them even if no hips were asked
// for.
std::shared_ptr<AnimationClip> Pose(const char* name, float length, bool loop,
                                    std::initializer_list<std::pair<const char*, Vector3>> rotations,
                                    Vector3 hips = {0, 1, 0}) {
    auto c = std::make_shared<AnimationClip>(name, length, loop);
    c->interpolation = KeyInterpolation::Linear;
    for (auto& [bone, e] : rotations) c->AddEulerKey(bone, 0, e).AddEulerKey(bone, length, e);
    c->AddPositionKey("Hips", 0, hips).AddPositionKey("Hips", length, hips);
    return c;
}

// A small rig: Char / Hips / (Spine / (Head, RightArm), LeftLeg).
class AnimatorTest : public testing::EngineFixture {
protected:
    // The object names have to match the bone names used in the poses and the mask. Rotations are
    // left at rest, which the disabled and additive tests rely on.
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.05f;
        root = Make("Char");
        hips = Make("Hips", root->transform())->transform();
        spine = Make("Spine", hips)->transform();
        Make("Head", spine);
        arm = Make("RightArm", spine)->transform();
        leg = Make("LeftLeg", hips)->transform();
        hips->SetLocalPosition({0, 1, 0});
    }

    // Layers get the numbers 0 Base Layer, 1 Melee, 2 Upper and 3 Other, which the tests use
    // directly. A new layer belongs at the end, or those numbers shift.
    static std::shared_ptr<AnimatorController> Controller() {
        auto c = std::make_shared<AnimatorController>("Test");
        c->AddBool("walk").AddTrigger("Punch").AddTrigger("Dead").AddFloat("Speed").AddInt("Mode");
        auto idle = Pose("idle", 1, true, {{"Spine", {10, 0, 0}}, {"LeftLeg", {0, 0, 0}}});
        auto walk = Pose("walk", 1, true, {{"Spine", {20, 0, 0}}, {"LeftLeg", {30, 0, 0}}}, {0, 0.9f, 0});
        auto punch = Pose("punch", 0.5f, false, {{"Spine", {0, 45, 0}}, {"RightArm", {90, 0, 0}}});
        auto aim =
            Pose("aim", 1, true, {{"Spine", {0, 0, 30}}, {"RightArm", {0, 90, 0}}, {"LeftLeg", {45, 0, 0}}});

        auto& base = c->AddLayer("Base Layer");
        // A fade of 0.2 s lasts about four frames at the fixture's 0.05 s, long enough for a test
        // to stop in the middle.
        base.stateMachine.AddState("Idle", idle).AddTransition("Walk", 0.2f).If("walk");
        base.stateMachine.AddState("Walk", walk).AddTransition("Idle", 0.2f).IfNot("walk");
        base.stateMachine.AddState("Dead", Pose("dead", 1, false, {{"Spine", {80, 0, 0}}}));
        // No fade, so the dead pose is complete on the next frame, from whichever state the layer
        // is in.
        base.stateMachine.AddAnyStateTransition("Dead", 0).If("Dead");

        auto& melee = c->AddLayer("Melee");
        // Empty has no clip, so while this layer rests there the pose below shows through.
        melee.stateMachine.AddState("Empty").AddTransition("CrossPunch", 0).If("Punch");
        // Exit time is a share of the clip: 1 means the whole 0.5 s punch plays before the layer
        // goes back.
        melee.stateMachine.AddState("CrossPunch", punch).AddTransition("Empty", 0).ExitTime(1);

        // The second argument is the starting weight, so this layer has no effect until a test
        // raises it.
        auto& upper = c->AddLayer("Upper", 0);
        // LeftLeg and Hips are left out although the aim clip keys both, which gives the mask
        // something to hold back.
        upper.mask = {"Spine", "RightArm", "Head"};
        upper.stateMachine.AddState("Aim", aim);

        auto& other = c->AddLayer("Other");
        // Waits for the same trigger as Melee but comes later, to show who gets it. Jab has no
        // transition out, so a test can park the layer there.
        other.stateMachine.AddState("Empty").AddTransition("Jab", 0).If("Punch");
        other.stateMachine.AddState("Jab");
        return c;
    }

    Animator* Animate(std::shared_ptr<AnimatorController> c = Controller()) {
        return root->AddComponent<Animator>(std::move(c));
    }

    // Degrees between a bone's local rotation and the given angles; close to 0 means the bone is
    // in that pose.
    static float Off(Transform* t, Vector3 euler) {
        return Quaternion::Angle(t->localRotation(), Quaternion::Euler(euler));
    }

    GameObject* root = nullptr;
    Transform *hips = nullptr, *spine = nullptr, *arm = nullptr, *leg = nullptr;
};

TEST_F(AnimatorTest, TriggerIsConsumedByTheOneTransitionThatTakesIt) {
    Animator* a = Animate();
    StepFrames(1);
    a->SetTrigger("Punch");
    // A trigger can be read like a bool, and stays true until a transition uses it up.
    EXPECT_TRUE(a->GetBool("Punch"));
    StepFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(1), "CrossPunch");
    EXPECT_FALSE(a->GetBool("Punch"));
    // The later layer listening to the same trigger never saw it.
    EXPECT_EQ(a->GetCurrentStateName(3), "Empty");
    // Exit time brings the punch back once, and nothing re-fires it.
    AdvanceSeconds(0.4f);
    EXPECT_EQ(a->GetCurrentStateName(1), "CrossPunch");
    // 0.6 s into a 0.5 s punch, so the exit has been taken.
    AdvanceSeconds(0.2f);
    EXPECT_EQ(a->GetCurrentStateName(1), "Empty");
    AdvanceSeconds(1.0f);
    EXPECT_EQ(a->GetCurrentStateName(1), "Empty");
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionCanTakeItOrItIsReset) {
    Animator* a = Animate();
    // Puts both layers that listen for Punch into states with no transition on it.
    a->Play("Jab", 3);
    a->Play("CrossPunch", 1);
    a->SetTrigger("Punch");  // neither state has a use for it
    // The punch lasts 0.5 s, so at 0.3 s the layer hasn't returned to Empty yet.
    AdvanceSeconds(0.3f);
    EXPECT_TRUE(a->GetBool("Punch"));
    // Back in Empty the waiting trigger punches again at once.
    AdvanceSeconds(0.3f);
    // The first punch ended at 0.5 s. Empty then took the waiting trigger, so by 0.6 s the second
    // is under way.
    EXPECT_EQ(a->GetCurrentStateName(1), "CrossPunch");
    EXPECT_FALSE(a->GetBool("Punch"));
    a->Play("CrossPunch", 1);
    a->SetTrigger("Punch");
    a->ResetTrigger("Punch");
    AdvanceSeconds(0.6f);
    // The same 0.6 s as before, but with the trigger withdrawn the layer stays in Empty.
    EXPECT_EQ(a->GetCurrentStateName(1), "Empty");
    StepFrames(2);
    EXPECT_EQ(a->GetCurrentStateName(1), "Empty");
}

TEST_F(AnimatorTest, LayerAtWeightZeroLeavesThePoseToTheLayersBelow) {
    Animator* a = Animate();
    StepFrames(2);
    EXPECT_LT(Off(spine, {10, 0, 0}), 1e-3f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 0);
    a->SetLayerWeight(2, 1);
    StepFrames(1);
    EXPECT_LT(Off(spine, {0, 0, 30}), 1e-3f);
    a->SetLayerWeight(2, 0.5f);
    StepFrames(1);
    // At half weight the spine is equally far from the idle and the aim pose.
    EXPECT_NEAR(Off(spine, {10, 0, 0}), Off(spine, {0, 0, 30}), 0.05f);
    a->SetLayerWeight(2, 0);
    StepFrames(1);
    EXPECT_LT(Off(spine, {10, 0, 0}), 1e-3f);
    // Weights above 1 are held at 1.
    a->SetLayerWeight(2, 7);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 1);
}

TEST_F(AnimatorTest, MaskedLayerMovesOnlyItsBones) {
    Animator* a = Animate();
    a->SetBool("walk", true);
    a->SetLayerWeight(2, 1);
    AdvanceSeconds(0.5f);
    // The aim clip keys the leg too, but the mask keeps it on the walk below.
    EXPECT_LT(Off(leg, {30, 0, 0}), 1e-3f);
    // The aim clip keys the hips at height 1, so 0.9 shows that the walk still drives them.
    EXPECT_NEAR(hips->localPosition().y, 0.9f, 1e-5f);
    EXPECT_LT(Off(spine, {0, 0, 30}), 1e-3f);
    EXPECT_LT(Off(arm, {0, 90, 0}), 1e-3f);
}

TEST_F(AnimatorTest, CurrentStateNameFollowsATransition) {
    Animator* a = Animate();
    StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "Idle"));
    a->SetBool("walk", true);
    // Two frames are about 0.1 s, inside the 0.2 s fade.
    StepFrames(2);
    // Mid fade the current state is the one being left.
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "Walk");
    float mid = Off(spine, {10, 0, 0});
    // Idle pitches the spine by 10 degrees and walk by 20, so mid fade the distance from idle lies
    // between 0 and 10.
    EXPECT_GT(mid, 0.5f);
    EXPECT_LT(mid, 9.5f);
    AdvanceSeconds(0.25f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->IsInState(0, "Walk"));
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Walk"));
    EXPECT_FLOAT_EQ(info.length, 1);
    // Walk's time runs from the start of the fade, not its end, so about a third of the 1 s clip
    // has passed.
    EXPECT_GT(info.normalizedTime, 0.2f);
    EXPECT_LT(Off(spine, {20, 0, 0}), 1e-3f);
    a->SetTrigger("Dead");
    StepFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(0), "Dead");
    EXPECT_LT(Off(spine, {80, 0, 0}), 1e-3f);
}

TEST_F(AnimatorTest, PlayingAStateByNameFindsItsLayer) {
    Animator* a = Animate();
    StepFrames(1);
    // No layer is given, so the animator has to find the one that has this state.
    a->Play("CrossPunch");
    EXPECT_TRUE(a->IsInState(1, "CrossPunch"));  // at once, before the next animation step
    StepFrames(1);
    EXPECT_LT(Off(arm, {90, 0, 0}), 1e-3f);
    // The last argument is where to start, as a share of the clip.
    a->Play("Walk", 0, 0.5f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    Log::Capture log;
    a->Play("Moonwalk");
    a->Play("Moonwalk");
    a->Play("Walk", 1);
    // Asked for twice but logged once, so a mistake repeated each frame doesn't flood the log.
    EXPECT_EQ(log.Count("no state 'Moonwalk'"), 1);
    EXPECT_EQ(log.Count("no state 'Walk' on layer 1"), 1);
    // The failed requests must leave the current state as it was.
    EXPECT_EQ(a->GetCurrentStateName(0), "Walk");
    a->CrossFade("Idle", 0.2f);
    EXPECT_TRUE(a->IsInTransition(0));
    AdvanceSeconds(0.3f);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersLogOnceAndDoNothing) {
    Animator* a = Animate();
    Log::Capture log;
    a->SetBool("Walk", true);  // names are case-sensitive
    a->SetBool("Walk", true);
    a->SetFloat("walk", 1);
    a->SetTrigger("walk");
    EXPECT_EQ(log.Count("no parameter 'Walk'"), 1);
    EXPECT_EQ(log.Count("'walk' is a bool, not a float"), 1);
    EXPECT_EQ(log.Count("'walk' is a bool, not a trigger"), 1);
    // Neither the wrong spelling nor the wrong kind of setter has touched the real parameter.
    EXPECT_FALSE(a->GetBool("walk"));
    EXPECT_FLOAT_EQ(a->GetFloat("Nope"), 0);
    a->SetInteger("Mode", 3);
    EXPECT_EQ(a->GetInteger("Mode"), 3);
    a->SetLayerWeight(9, 1);
    EXPECT_TRUE(log.Contains("no layer 9"));
    // Damped: part of the way per call, arriving in the end.
    a->SetFloat("Speed", 1, 0.2f, 0.05f);
    float first = a->GetFloat("Speed");
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 0.5f);
    for (int i = 0; i < 100; ++i) a->SetFloat("Speed", 1, 0.2f, 0.05f);
    EXPECT_NEAR(a->GetFloat("Speed"), 1, 1e-3f);
}

TEST_F(AnimatorTest, ConditionsCompareFloatsAndInts) {
    auto c = std::make_shared<AnimatorController>("Cmp");
    c->AddFloat("Move").AddInt("Mode");
    auto& l = c->AddLayer("Base Layer");
    l.stateMachine.AddState("A").AddTransition("B", 0).Greater("Move", 0.5f);
    l.stateMachine.AddState("B").AddTransition("C", 0).Equals("Mode", 2);
    // Both conditions must hold. With Move at 0 and Mode still 2 the layer stays in C; changing
    // Mode to 3 lets it go.
    l.stateMachine.AddState("C").AddTransition("A", 0).Less("Move", 0.1f).NotEqual("Mode", 2);
    Animator* a = Animate(c);
    struct Step {
        float move;
        int mode;
        const char* state;
    };
    // Each row builds on the state the last one left. The first tests that Greater is strict: 0.5
    // is not above 0.5.
    for (Step s : {Step{0.5f, 0, "A"}, Step{0.6f, 0, "B"}, Step{0.6f, 1, "B"}, Step{0.6f, 2, "C"},
                   Step{0.0f, 2, "C"}, Step{0.0f, 3, "A"}}) {
        a->SetFloat("Move", s.move);
        a->SetInteger("Mode", s.mode);
        StepFrames(1);
        EXPECT_EQ(a->GetCurrentStateName(0), s.state) << s.move << " " << s.mode;
    }
}

TEST_F(AnimatorTest, BlendTreeFollowsItsFloat) {
    auto c = std::make_shared<AnimatorController>("Loco");
    c->AddFloat("Move");
    auto tree = std::make_shared<BlendTree>("Move");
    tree->AddChild(Pose("stand", 1, true, {}, {0, 1.0f, 0}), 0)
        .AddChild(Pose("run", 0.5f, true, {}, {0, 0.8f, 0}), 1);
    c->AddLayer("Base Layer").stateMachine.AddState("Locomotion", tree);
    Animator* a = Animate(c);
    // Half of each pose gives 0.5 * 1.0 + 0.5 * 0.8 = 0.9. A value of 3 is past the last child and
    // gives plain run.
    for (auto [move, y] : {std::pair{0.0f, 1.0f}, {0.5f, 0.9f}, {1.0f, 0.8f}, {3.0f, 0.8f}}) {
        a->SetFloat("Move", move);
        StepFrames(1);
        EXPECT_NEAR(hips->localPosition().y, y, 1e-5f) << move;
    }
    // Move is still 3, so the state's length is that of the run clip alone.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 0.5f);
}

TEST_F(AnimatorTest, AdditiveLayerAddsItsOffsetFromRest) {
    auto c = Controller();
    // Added after the shared four, so this is layer 4.
    auto& lean = c->AddLayer("Lean");
    lean.blendingMode = AnimatorLayerBlendingMode::Additive;
    lean.stateMachine.AddState("Lean",
                               Pose("lean", 1, true, {{"Spine", {0, 0, 15}}, {"LeftLeg", {5, 0, 0}}}));
    Animator* a = Animate(c);
    StepFrames(1);
    // The idle's 10 degrees of pitch stay; the roll is added on top, and the unkeyed leg gains 5.
    Quaternion expected = Quaternion::Euler(10, 0, 0) * Quaternion::Euler(0, 0, 15);
    EXPECT_LT(Quaternion::Angle(spine->localRotation(), expected), 1e-2f);
    EXPECT_LT(Off(leg, {5, 0, 0}), 1e-2f);
    // With no weight the offset disappears and the plain idle is left.
    a->SetLayerWeight(4, 0);
    StepFrames(1);
    EXPECT_LT(Off(spine, {10, 0, 0}), 1e-3f);
}

// Counts the messages that clip events send to components on the animated object, matched by event
// name.
class Counter : public Behaviour {
public:
    int left = 0, right = 0;
    void Awake() override {
        HandleMessage("LeftFoot", [this](const MessageArg&) { ++left; });
        HandleMessage("RightFoot", [this](const MessageArg&) { ++right; });
    }
};

TEST_F(AnimatorTest, EventFiresOncePerLoopAtItsTime) {
    auto walk = Pose("walk", 1, true, {{"LeftLeg", {30, 0, 0}}});
    walk->AddEvent(0.0f, "LeftFoot").AddEvent(0.5f, "RightFoot");
    auto c = std::make_shared<AnimatorController>("Steps");
    c->AddLayer("Base Layer").stateMachine.AddState("Walk", walk);
    // Added before the animator, so its handlers are in place when the event at time 0 fires.
    auto* counter = root->AddComponent<Counter>();
    Animator* a = Animate(c);
    AdvanceSeconds(0.45f);
    EXPECT_EQ(counter->left, 1);
    EXPECT_EQ(counter->right, 0);
    AdvanceSeconds(0.1f);
    EXPECT_EQ(counter->right, 1);
    AdvanceSeconds(1.75f);  // 2.3 s in all
    // Left steps fall at 0, 1 and 2 s, right steps at 0.5 and 1.5.
    EXPECT_EQ(counter->left, 3);
    EXPECT_EQ(counter->right, 2);
    // Twice the speed, twice the steps.
    a->speed = 2;
    AdvanceSeconds(1.0f);
    // At double speed the clip runs from 2.3 to 4.3, adding left steps at 3 and 4 and right steps
    // at 2.5 and 3.5.
    EXPECT_EQ(counter->left, 5);
    EXPECT_EQ(counter->right, 4);
}

// Turns a bone from either Update or LateUpdate, so a test can show on which side of the animation
// step each one runs.
class LateAim : public Behaviour {
public:
    Transform* bone = nullptr;
    Vector3 euler;
    bool late = true;
    void Update() override {
        if (!late)
            bone->SetLocalEulerAngles(euler);
    }
    void LateUpdate() override {
        if (late)
            bone->SetLocalEulerAngles(euler);
    }
};

TEST_F(AnimatorTest, LateUpdateMayOverrideABoneButUpdateMayNot) {
    Animate();
    auto* aim = root->AddComponent<LateAim>();
    aim->bone = spine;
    aim->euler = {0, 0, 77};
    StepFrames(2);
    EXPECT_LT(Off(spine, {0, 0, 77}), 1e-3f);
    aim->late = false;
    StepFrames(1);
    // Update wrote 77 degrees this frame, but the animator ran afterwards and put the idle pose
    // back.
    EXPECT_LT(Off(spine, {10, 0, 0}), 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesBonesAlone) {
    Animator* a = Animate();
    // Switched off before the first frame, so the bones should still be at rest.
    a->SetEnabled(false);
    StepFrames(3);
    EXPECT_LT(Off(spine, {0, 0, 0}), 1e-3f);
    a->SetEnabled(true);
    StepFrames(1);
    EXPECT_LT(Off(spine, {10, 0, 0}), 1e-3f);
}

TEST_F(AnimatorTest, DestroyedBonesAreSkipped) {
    Animator* a = Animate();
    StepFrames(1);
    // The punch keys this arm, so the clip now has a track with no bone. The arm pointer must not
    // be used after this.
    Destroy(arm->gameObject());
    a->Play("CrossPunch");
    StepFrames(3);
    // The missing arm must not stop the clip's remaining tracks from being applied.
    EXPECT_LT(Off(spine, {0, 45, 0}), 1e-3f);
}

}  // namespace
}  // namespace nh
