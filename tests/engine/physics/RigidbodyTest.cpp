/*
 * Checks how a Rigidbody turns pushes, drag, velocity writes and transform moves into motion, and
 * what happens to non-finite poses and to bodies that leave the world. A test makes a body, often
 * a weightless one from Floating, changes it, steps, then reads velocity or pose back. Pushes are
 * gathered and applied at the step, so a result can only be read after one. The expected numbers
 * rest on a 0.02 s physics step, one per frame unless a test shortens frameTime.
 */
#include <cmath>

#include "engine/core/Log.hpp"
#include "tests/engine/physics/PhysicsFixture.hpp"

namespace nh {
namespace {

using testing::PhysicsFixture;

class RigidbodyTest : public PhysicsFixture {
protected:
    // A weightless, undamped body floating at `pos`.
    Rigidbody* Floating(const Vector3& pos, float mass = 2) {
        // Without gravity or angular drag, any speed or spin read back comes from what the test
        // itself applied.
        Rigidbody* rb = Body("b", pos, mass);
        rb->useGravity = false;
        rb->angularDrag = 0;
        return rb;
    }
};

// For a push of 10 on 2 kg the four modes give 0.1, 0.2, 5 and 10 m/s. Force uses both mass and
// step time, Acceleration the time only, Impulse the mass only, and VelocityChange neither.
TEST_F(RigidbodyTest, EachForceModeChangesVelocityByItsRule) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one step of a 10 N-ish push on 2 kg over 0.02 s
    } cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                 {ForceMode::Acceleration, 10.0f * 0.02f},
                 {ForceMode::Impulse, 10.0f / 2},
                 {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        Rigidbody* rb = Floating({0, 10, 0});
        StepFrames(1);
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_FLOAT_EQ(rb->velocity().x, 0) << "applied at the step, not at once";
        StepFrames(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << int(c.mode);
        StepFrames(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "one push, not a lasting force";
        // Each case starts at the same spot, so the old body has to be gone before the next
        // appears, or the two would push each other apart.
        Destroy(rb->gameObject());
        StepFrames(1);
    }
}

TEST_F(RigidbodyTest, RelativeForceAndTorqueUseTheBodysAxes) {
    Rigidbody* rb = Floating({0, 10, 0});
    // A quarter turn about y points the body's own z axis along world +x, so the relative push of
    // 3 must appear in x and not in z.
    rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    StepFrames(1);
    rb->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    rb->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    StepFrames(1);
    EXPECT_NEAR(rb->velocity().x, 3, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 2, 1e-4f);
}

// The push is 100 * (1 - distance / 10), measured to the body's centre, and on 1 kg the impulse
// equals the speed. At 2.5 that gives 75, at 9.9 it gives 1, and from 10 outwards it stays 0
// instead of turning into a pull.
TEST_F(RigidbodyTest, ExplosionFallsOffLinearlyToZeroAtTheRadius) {
    struct Case {
        float distance, expected;
    } cases[] = {{2.5f, 75}, {5, 50}, {9.9f, 1}, {10, 0}, {12, 0}};
    for (const Case& c : cases) {
        Rigidbody* rb = Floating({c.distance, 0, 0}, 1);
        StepFrames(1);
        rb->AddExplosionForce(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
        StepFrames(1);
        Vector3 v = rb->velocity();
        EXPECT_NEAR(v.x, c.expected, 1e-2f) << c.distance;
        EXPECT_NEAR(v.y, 0, 1e-4f);
        Destroy(rb->gameObject());
        StepFrames(1);
    }
}

TEST_F(RigidbodyTest, UpwardModifierLowersTheCentreAndLiftsTheBody) {
    Rigidbody* rb = Floating({5, 0, 0}, 1);
    StepFrames(1);
    rb->AddExplosionForce(100, {0, 0, 0}, 10, 5, ForceMode::Impulse);
    StepFrames(1);
    // Strength from the true distance (50), direction from (0, -5, 0).
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.magnitude(), 50, 1e-2f);
    // From (0, -5, 0) to (5, 0, 0) the direction is equal parts x and y, so each gets about 35.4
    // of the 50.
    EXPECT_NEAR(v.x, v.y, 1e-2f);
    EXPECT_GT(v.y, 0);
}

TEST_F(RigidbodyTest, ExplosionOnAHeavyBodyUsesTheMassSetJustBefore) {
    Ground();
    Rigidbody* rb = Body("player", {0, 0.5f, 0});
    StepFrames(5);
    // No step lies between the new mass and the explosion. The impulse must be divided by 500, for
    // 10 m/s at most; a smaller mass still held by the simulation would fling the body far faster.
    rb->mass = 500;
    rb->AddExplosionForce(5000, {0.5f, 0, 0}, 10, 3, ForceMode::Impulse);
    StepFrames(1);
    Vector3 v = rb->velocity();
    EXPECT_GT(v.y, 1);
    EXPECT_LT(v.magnitude(), 5000.0f / 500 + 1);
    // Going up at 11 m/s, a body is back after about 2.2 s, and 200 steps last 4 s, time enough to
    // land.
    StepFrames(200);
    EXPECT_TRUE(rb->transform()->position().IsFinite());
    EXPECT_GT(rb->transform()->position().y, 0.3f) << "landed back on the ground, not through it";
}

TEST_F(RigidbodyTest, HugeDragSlowsSmoothlyAndNeverReverses) {
    Rigidbody* rb = Floating({0, 10, 0});
    // Drag times step is 1.2 here, so scaling the speed by 1 - 1.2 would reverse it. Dividing by 1
    // + 1.2 gives about 45.5 and can only approach zero.
    rb->drag = 60;
    rb->SetVelocity({100, 0, 0});
    StepFrames(1);
    EXPECT_NEAR(rb->velocity().x, 100 / (1 + 60 * 0.02f), 1e-2f);
    StepFrames(50);
    EXPECT_GE(rb->velocity().x, 0);
    EXPECT_LT(rb->velocity().x, 1e-3f);
}

TEST_F(RigidbodyTest, ForcesTheGameUsesStayFiniteAndInTheWorld) {
    Ground();
    Rigidbody* rocket = Floating({0, 2, 0}, 0.1f);
    // On 0.1 kg this impulse would mean ten million m/s; the check at the end expects the speed to
    // be held to 5000.
    rocket->AddForce({0, 0, 1e6f}, ForceMode::Impulse);
    Rigidbody* car = Body("car", {5, 1, 0}, 1200, {2, 1, 4});
    car->SetVelocity({0, 0, 80});
    Log::Capture log;
    // Comes while the valid impulse is still waiting for the step. Added to it, a single NaN would
    // spoil the whole sum, so it has to be refused on arrival.
    rocket->AddForce({NAN, 0, 0});
    EXPECT_TRUE(log.Contains("non-finite force"));
    StepFrames(100);
    for (Rigidbody* rb : {rocket, car}) {
        EXPECT_TRUE(rb->transform()->position().IsFinite());
        EXPECT_TRUE(rb->velocity().IsFinite());
        EXPECT_LE(rb->velocity().magnitude(), 5000.0f);
    }
}

TEST_F(RigidbodyTest, NonFinitePoseIsRestoredToTheLastGoodOneAndLoggedOnce) {
    Rigidbody* rb = Floating({1, 2, 3});
    // These steps give the body a good pose to return to. As it floats, that pose is exactly the
    // starting one and can be compared without tolerance.
    StepFrames(2);
    Log::Capture log;
    rb->transform()->SetPosition({NAN, 0, 0});
    StepFrames(1);
    EXPECT_EQ(rb->transform()->position(), (Vector3{1, 2, 3}));
    rb->transform()->SetPosition({0, INFINITY, 0});
    StepFrames(1);
    EXPECT_EQ(rb->transform()->position(), (Vector3{1, 2, 3}));
    // Two bad poses were repaired, the second with infinity instead of NaN, yet only one message
    // is allowed for the body.
    EXPECT_EQ(log.Count("non-finite state"), 1);
}

TEST_F(RigidbodyTest, BodyFallingOutOfTheWorldIsTakenOutOfTheSimulation) {
    // With the floor of the world at -20, a fall from 0 takes about 2 s, or some 100 steps, well
    // within the 300 allowed.
    PhysicsWorld::Get().boundsMin = {-100, -20, -100};
    Rigidbody* rb = Body("faller", {0, 0, 0});
    Log::Capture log;
    EXPECT_TRUE(StepUntil([&] { return rb->removedFromSimulation(); }, 300));
    EXPECT_TRUE(log.Contains("left the world bounds"));
    float y = rb->transform()->position().y;
    StepFrames(10);
    // Exact equality: a body still being simulated would have moved on in ten steps.
    EXPECT_EQ(rb->transform()->position().y, y);
    // Putting it back brings it back.
    rb->transform()->SetPosition({0, 0, 0});
    StepFrames(1);
    EXPECT_FALSE(rb->removedFromSimulation());
    EXPECT_LT(rb->transform()->position().y, 0);
}

TEST_F(RigidbodyTest, TransformAndBodyStayInStepBothWays) {
    Rigidbody* rb = Body("b", {0, 10, 0});
    StepFrames(10);
    EXPECT_LT(rb->transform()->position().y, 10) << "dynamic bodies write their pose back";
    EXPECT_EQ(rb->transform()->position(), rb->position());
    rb->transform()->SetPosition({5, 20, 0});
    // Read before any step, so the move must reach the body at once.
    EXPECT_NEAR(rb->position().y, 20, 1e-5f) << "moving the transform moves the body";
    float vy = rb->velocity().y;
    StepFrames(1);
    EXPECT_LT(rb->transform()->position().y, 20);
    EXPECT_LT(rb->velocity().y, vy) << "the move keeps the body's velocity";
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndBecomesDynamicInPlace) {
    Ground();
    Rigidbody* rb = Body("humvee", {0, 0.5f, 0}, 800, {2, 1, 4});
    rb->isKinematic = true;
    rb->transform()->SetPosition({0, 3, 0});
    StepFrames(20);
    EXPECT_NEAR(rb->transform()->position().y, 3, 1e-5f) << "no gravity on a kinematic body";
    rb->transform()->SetPosition({0, 0.5f, 0});
    // The body is set down at its resting height while still kinematic, then released with no gap
    // to fall through.
    StepFrames(5);
    rb->isKinematic = false;
    rb->AddExplosionForce(1, {0, 0, 5}, 10, 1, ForceMode::Impulse);
    StepFrames(100);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f) << "rests on the ground instead of falling through";
}

// Bullet gives a kinematic body the speed of its last move; a velocity set in the frame the body
// is let go is the one it starts with, not that one.
TEST_F(RigidbodyTest, VelocitySetAsAKinematicBodyIsLetGoIsTheOneItStartsWith) {
    Rigidbody* rb = Floating({0, 5, 0});
    rb->isKinematic = true;
    StepFrames(2);
    for (int i = 0; i < 5; ++i) {
        // One metre in a 0.02 s step is 50 m/s, far from the 3 m/s set below, so a leftover of it
        // could not go unnoticed.
        rb->MovePosition(rb->position() + Vector3{0, 0, 1});
        StepFrames(1);
    }
    ASSERT_GT(rb->velocity().z, 10) << "a metre a step";
    rb->isKinematic = false;
    // Set in the same frame as the release. A step in between would start the body with the speed
    // of its last move.
    rb->SetVelocity({0, 0, 3});
    rb->SetAngularVelocity({0, 1, 0});
    StepFrames(1);
    EXPECT_NEAR(rb->velocity().z, 3, 0.01f);
    EXPECT_NEAR(rb->angularVelocity().y, 1, 0.01f);
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesDynamicBodies) {
    Ground();
    Rigidbody* pusher = Body("pusher", {-2, 0.5f, 0});
    pusher->isKinematic = true;
    Rigidbody* crate = Body("crate", {0, 0.5f, 0});
    StepFrames(5);
    for (int i = 0; i < 50; ++i) {
        pusher->MovePosition(pusher->position() + Vector3{0.05f, 0, 0});
        StepFrames(1);
    }
    // Fifty moves of 0.05 make 2.5 m, from -2 to 0.5. The pusher must arrive exactly, undisturbed
    // by the crate it shoves ahead.
    EXPECT_NEAR(pusher->transform()->position().x, 0.5f, 1e-3f);
    EXPECT_GT(crate->transform()->position().x, 1.0f);
}

TEST_F(RigidbodyTest, FrozenRotationKeepsACharacterUpright) {
    Ground();
    GameObject* go = Make("character");
    go->transform()->SetPosition({0, 0.1f, 0});
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    // Applied at y 2, above the capsule's centre, this would tip an unfrozen body over, and the
    // torque after it would spin it. Only the sideways motion may remain.
    rb->AddForceAtPosition({5, 0, 0}, {0, 2, 0}, ForceMode::Impulse);
    rb->AddTorque({0, 0, 30}, ForceMode::VelocityChange);
    StepFrames(60);
    EXPECT_NEAR(Quaternion::Angle(go->transform()->rotation(), Quaternion::identity()), 0, 1e-3f);
    EXPECT_GT(go->transform()->position().x, 1) << "the push still moves it";
    EXPECT_NEAR(go->transform()->position().y, 0, 0.05f);
}

TEST_F(RigidbodyTest, InterpolatedBodyShowsAPoseBetweenSteps) {
    frameTime = 0.01f;  // two frames per physics step
    Rigidbody* rb = Floating({0, 0, 0});
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    rb->SetVelocity({1, 0, 0});
    // At two frames a step, 21 frames are ten and a half steps. The shown pose then lies midway
    // between the last two simulated ones, half of 0.02 m behind at 1 m/s.
    StepFrames(21);  // ends half way between two steps
    float simulated = rb->position().x;
    float shown = rb->transform()->position().x;
    EXPECT_LT(shown, simulated);
    EXPECT_NEAR(shown, simulated - 0.01f, 2e-3f);
    // The game moving it wins over the blend.
    rb->transform()->SetPosition({7, 0, 0});
    StepFrames(1);
    // The tolerance leaves room for the 0.02 m that one step at 1 m/s adds to the new position.
    EXPECT_NEAR(rb->position().x, 7, 0.03f);
}

}  // namespace
}  // namespace nh
