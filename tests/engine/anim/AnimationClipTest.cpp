/*
 * Tests animation data on its own, with no engine or scene running. Clips are built key by key and
 * sampled at chosen times, where the expected values can be worked out by hand. The usual path is
 * LocalTime first, to wrap or hold the time, then SampleTrack with the track's index. Events,
 * blend weights and the controller's self-check are tested in the same way, from small tables or
 * hand-built objects.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/BlendTree.hpp"

namespace nh {
namespace {

float Angle(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }

TEST(AnimationClipTest, LinearKeysInterpolateAndHoldAtTheEnds) {
    AnimationClip c("Swing", 2.0f, false);
    c.interpolation = KeyInterpolation::Linear;
    // Tracks are numbered in the order their names first appear, so Arm is 0 and Hips is 1 in the
    // calls below.
    c.AddEulerKey("Arm", 0, {0, 0, 0}).AddEulerKey("Arm", 2, {80, 0, 0});
    c.AddPositionKey("Hips", 0, {0, 1, 0}).AddPositionKey("Hips", 2, {0, 0.5f, 1});
    struct Case {
        float t, degrees;
        Vector3 hips;
    };
    // Times -1 and 5 lie outside the 2 s clip and must hold the first and last pose. Time 1 is
    // halfway: 40 of 80 degrees, and hips at (0, 0.75, 0.5).
    for (Case k : {Case{-1, 0, {0, 1, 0}}, Case{0, 0, {0, 1, 0}}, Case{1, 40, {0, 0.75f, 0.5f}},
                   Case{2, 80, {0, 0.5f, 1}}, Case{5, 80, {0, 0.5f, 1}}}) {
        float t = c.LocalTime(k.t);
        EXPECT_NEAR(Angle(c.SampleTrack(0, t).rotation, Quaternion::Euler(k.degrees, 0, 0)), 0, 0.05f) << k.t;
        Vector3 p = c.SampleTrack(1, t).position;
        EXPECT_NEAR((p - k.hips).magnitude(), 0, 1e-4f) << k.t;
    }
    // A track reports just what it has keys for, so a rotation track doesn't claim a position.
    EXPECT_TRUE(c.SampleTrack(0, 0).hasRotation);
    EXPECT_FALSE(c.SampleTrack(0, 0).hasPosition);
}

TEST(AnimationClipTest, CubicPassesThroughKeysAndLoopsWrap) {
    AnimationClip c("Bob", 1.0f, true);
    c.AddPositionKey("Hips", 0, {0, 0, 0})
        .AddPositionKey("Hips", 0.5f, {0, 1, 0})
        .AddPositionKey("Hips", 1, {0, 0, 0});
    EXPECT_NEAR(c.SampleTrack(0, 0.5f).position.y, 1.0f, 1e-5f);
    // Smooth through the middle key: the top of the bob is its highest point.
    EXPECT_LT(c.SampleTrack(0, 0.45f).position.y, 1.0f);
    // Straight lines between the keys would give exactly 0.9 here, so a larger value shows the
    // curve is rounded.
    EXPECT_GT(c.SampleTrack(0, 0.45f).position.y, 0.9f);
    EXPECT_NEAR(c.LocalTime(1.25f), 0.25f, 1e-5f);
    EXPECT_NEAR(c.SampleTrack(0, c.LocalTime(1.5f)).position.y, 1.0f, 1e-5f);
    // With no length given, the clip is as long as its last key's time.
    EXPECT_FLOAT_EQ(AnimationClip("NoLength").AddEulerKey("A", 0.75f, {}).Length(), 0.75f);
}

TEST(AnimationClipTest, EventsAreCollectedOncePerLoopAtTheirTime) {
    AnimationClip c("Walk", 1.0f, true);
    c.AddEvent(0.0f, "LeftFoot").AddEvent(0.5f, "RightFoot");
    struct Case {
        float from, to;
        bool includeFrom, loop;
        int count;
    };
    // The end of a range counts, its start just when includeFrom is set. From 0 to 3.2 looping,
    // the left foot falls at 1, 2, 3 and the right at 0.5, 1.5, 2.5, making 6; without looping 0.5
    // alone remains.
    for (Case k :
         {Case{0, 0.4f, true, true, 1}, Case{0, 0.4f, false, true, 0}, Case{0.4f, 0.5f, false, true, 1},
          Case{0.5f, 0.9f, false, true, 0}, Case{0.9f, 1.1f, false, true, 1}, Case{0, 3.2f, false, true, 6},
          Case{0, 3.2f, false, false, 1}, Case{0.6f, 0.6f, false, true, 0}}) {
        std::vector<const AnimationEvent*> out;
        c.CollectEvents(k.from, k.to, k.includeFrom, k.loop, out);
        EXPECT_EQ(int(out.size()), k.count) << k.from << ".." << k.to;
    }
}

TEST(AnimationClipTest, BlendTreeWeightsMixTheTwoNeighbours) {
    auto a = std::make_shared<AnimationClip>("Idle", 2.0f);
    auto b = std::make_shared<AnimationClip>("Walk", 1.0f);
    auto r = std::make_shared<AnimationClip>("Run", 0.5f);
    BlendTree t("Speed");
    // Added out of order on purpose; the weights below follow the sorted order idle, walk, run.
    t.AddChild(r, 1).AddChild(a, 0).AddChild(b, 0.5f);
    std::vector<float> w;
    t.Weights(0.75f, w);
    EXPECT_EQ(t.children[0].clip, a);  // sorted by threshold
    EXPECT_FLOAT_EQ(w[1], 0.5f);
    EXPECT_FLOAT_EQ(w[2], 0.5f);
    // Halfway between walk and run the length is 0.5 * 1 + 0.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(t.Length(w), 0.75f);
    // Values beyond either end give the nearest clip full weight.
    t.Weights(-3, w);
    EXPECT_FLOAT_EQ(w[0], 1);
    t.Weights(9, w);
    EXPECT_FLOAT_EQ(w[2], 1);
}

TEST(AnimationClipTest, ValidateNamesBrokenTransitionsAndConditions) {
    AnimatorController c("Test");
    c.AddBool("walk").AddTrigger("Dead").AddFloat("Speed");
    auto& l = c.AddLayer("Base Layer");
    auto& idle = l.stateMachine.AddState("Idle");
    l.stateMachine.AddState("Walk");
    idle.AddTransition("Walk").If("walk");
    // The sound transition must pass first, so the problems counted later come from the four
    // broken ones.
    EXPECT_TRUE(c.Validate().empty());
    idle.AddTransition("Wlak").If("walk");
    idle.AddTransition("Walk").If("run");
    idle.AddTransition("Walk").Equals("Speed", 1);
    l.stateMachine.AddAnyStateTransition("Walk").IfNot("Dead");
    auto problems = c.Validate();
    ASSERT_EQ(problems.size(), 4u);
    auto mentions = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("'Wlak'"));
    EXPECT_TRUE(mentions("unknown parameter 'run'"));
    EXPECT_TRUE(mentions("'Speed' with the wrong kind"));
    EXPECT_TRUE(mentions("'Dead' with the wrong kind"));
}

}  // namespace
}  // namespace nh
