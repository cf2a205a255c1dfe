/*
 * Steps the player's flight frame by frame and checks take-off and landing, rise and sink, stick
 * speed, collisions, submersion and death. The fixture stands a character on flat ground; a test
 * then takes off through an input or puts the character straight into flight at a chosen height.
 * Input enters as injected events, virtual axes or the rise and sink calls of the player
 * controller, and results are read from the flight script's fields, the body and the animator. A
 * frame is one physics step of 0.02 s, so expected distances and speeds can be counted in frames.
 * Control statics and the default flying speed outlive a test and are put back when it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/GameLayers.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerFlyControlScriptX.hpp"
#include "packages/character/ThirdPersonController.hpp"
#include "packages/driving/BodyControl.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

namespace {

// A concrete ground with its top at y 0 and the walking, flying character standing on it.
class FlightTest : public EngineFixture {
protected:
    // Control statics are cleared before the player's components exist. The closing 20 frames let
    // the character settle, so a test starts with it at rest on the ground.
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;  // one physics step a frame
        DrivingInput::Reset();
        PlayerControl::Reset();
        Box("ground", {0, -0.5f, 0}, {400, 1, 400}, GameLayers::Concrete);
        player = Make("Player");
        player->layer = GameLayers::Player;
        player->transform()->SetPosition({0, 0.02f, 0});
        // A height of 1.8 around a centre at 0.9 puts the bottom of the capsule at the object's
        // origin, so the object's y is the height of the feet.
        auto* cap = player->AddComponent<CapsuleCollider>();
        cap->radius = 0.3f;
        cap->height = 1.8f;
        cap->center = {0, 0.9f, 0};
        body = player->AddComponent<Rigidbody>();
        body->mass = 70;
        player->AddComponent<ThirdPersonController>();
        // The animator gets bare parameters and one state without a clip, which is enough for the
        // tests to read the pose flags back.
        auto ac = std::make_shared<AnimatorController>("Flyer");
        ac->AddFloat("Forward").AddFloat("Turn").AddFloat("Jump");
        ac->AddBool("OnGround", true).AddBool("flyMode").AddBool("Hovering").AddBool("Fire");
        ac->AddLayer("Base Layer").stateMachine.AddState("Idle");
        anim = player->AddComponent<Animator>(ac);
        pc = player->AddComponent<PlayerController>();
        fly = player->AddComponent<PlayerFlyControlScriptX>();
        StepFrames(20);
    }
    // The stick axis is released here as well as in the tests, because a failed ASSERT leaves a
    // test before its own release. The default flying speed is a static, so a changed value would
    // reach the next test.
    void TearDown() override {
        VirtualInput::SetAxisZero("VerticalJoystick");
        EngineFixture::TearDown();
        DrivingInput::Reset();
        PlayerControl::Reset();
        PlayerFlyControlScriptX::flyingSpeedDefault = 10;
    }
    // The position is the middle of the box, so its top lies half the height above: a box 1 high
    // at y 9.5 has its top at 10.
    GameObject* Box(const char* name, const Vector3& centre, const Vector3& size, int layer) {
        GameObject* go = Make(name);
        go->layer = layer;
        go->transform()->SetPosition(centre);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // Already flying at `at`, as after a take-off in the air.
    void FlyingAt(const Vector3& at) {
        // Gravity and leftover velocity go first, so that no fall from an earlier case carries on.
        // The flying speed and the hold timer keep their values; a case that needs a known start
        // sets them itself.
        body->useGravity = false;
        body->SetVelocity({});
        player->transform()->SetPosition(at);
        fly->flying = 1;
    }
    float Y() const { return player->transform()->localPosition().y; }

    GameObject* player = nullptr;
    Rigidbody* body = nullptr;
    Animator* anim = nullptr;
    PlayerController* pc = nullptr;
    PlayerFlyControlScriptX* fly = nullptr;
};

// Every control that raises the take-off/landing toggle: the two keys, the on-screen fly
// button and the pad.
class FlightToggleTest : public FlightTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// Runs once for each control. Each press is released before the next one, so the landing is raised
// by a new press and not by the one that took off.
TEST_P(FlightToggleTest, TakesOffFromTheGroundAndLandsAgain) {
    auto press = [&](bool down) {
        switch (GetParam()) {
        case 0: Inject(InputEvent::Key(KeyCode::F, down)); break;
        case 1: Inject(InputEvent::Key(KeyCode::Home, down)); break;
        case 2:
            if (down)
                VirtualInput::SetButtonDown("FlyControlMode");
            else
                VirtualInput::SetButtonUp("FlyControlMode");
            break;
        default: Inject(InputEvent::PadButton(1, GamepadButton::LeftStick, down)); break;
        }
    };
    // The pad has to be connected, and a frame has to pass, before its stick button is pressed.
    if (GetParam() == 3) {
        Inject(InputEvent::GamepadAdded(1));
        StepFrames(1);
    }
    ASSERT_EQ(fly->flying, 0);
    ASSERT_TRUE(fly->m_IsGrounded);
    const float ground = Y();
    press(true);
    ASSERT_TRUE(StepUntil([&] { return fly->flying == 1; }, 5));
    press(false);
    // A take-off from the ground lifts the feet by 0.35 at once; the same height 30 frames later
    // shows that the body neither climbs nor sinks while hovering.
    EXPECT_NEAR(Y(), ground + 0.35f, 0.01f);
    EXPECT_TRUE(anim->GetBool("Hovering"));
    EXPECT_FALSE(body->useGravity);

    // It hovers: no gravity, the character controller set aside, the step drag high.
    StepFrames(30);
    EXPECT_EQ(fly->flying, 1);
    EXPECT_NEAR(Y(), ground + 0.35f, 0.01f);
    EXPECT_TRUE(anim->GetBool("flyMode"));
    EXPECT_FALSE(anim->GetBool("OnGround"));
    EXPECT_EQ(body->drag, 60);

    press(true);
    ASSERT_TRUE(StepUntil([&] { return fly->flying == 0; }, 5));
    press(false);
    EXPECT_TRUE(body->useGravity);
    EXPECT_EQ(body->drag, 0);
    // Landing only ends the flight. The drop over the last 0.35 is left to gravity, which works
    // because the high drag is gone again.
    EXPECT_TRUE(StepUntil([&] { return Y() < ground + 0.05f; }, 100));
    StepFrames(10);
    EXPECT_EQ(fly->flying, 0);
    EXPECT_FALSE(anim->GetBool("flyMode"));
    EXPECT_TRUE(anim->GetBool("OnGround"));
}

namespace {
// The parameter is the index into the names, so their order has to match the cases of the press
// switch.
std::string ToggleName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"KeyF", "KeyHome", "OnScreenButton", "Gamepad"};
    return names[info.param];
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Controls, FlightToggleTest, ::testing::Values(0, 1, 2, 3), ToggleName);

// In the air the lift is 0.2 instead of the 0.35 from the ground.
TEST_F(FlightTest, TakingOffInTheAirLiftsAFifthAndTheToggleIsSeenOncePerPress) {
    body->useGravity = false;
    player->transform()->SetPosition({0, 20, 0});
    StepFrames(1);
    PressKey(KeyCode::F);  // held several frames: still one press
    // The height is taken anew before each frame, so the lift is measured over the very frame in
    // which flight begins, whichever of the five that is.
    float before = Y();
    for (int i = 0; i < 5 && fly->flying == 0; ++i) {
        before = Y();
        StepFrames(1);
    }
    EXPECT_EQ(fly->flying, 1);
    // Gravity is still on in the step of the take-off: it pulls the body down a little.
    EXPECT_NEAR(Y(), before + 0.2f, 0.01f);
    // The key stays down for three more frames and is then let go. If holding or releasing counted
    // as a press, the flight would toggle off here.
    StepFrames(3);
    ReleaseKey(KeyCode::F);
    StepFrames(3);
    EXPECT_EQ(fly->flying, 1);
}

// Exactly one of the two buttons is held in each case. Rising works at 50 and is refused at 85,
// above the ceiling of 80, while sinking still works from 120.
TEST_F(FlightTest, RiseStopsAtTheCeilingAndSinkHasNoFloor) {
    struct Case {
        float startY;
        bool rise;
        bool moves;
    } cases[] = {{50, true, true}, {85, true, false}, {120, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startY);
        FlyingAt({0, c.startY, 0});
        // The step size depends on this timer, so each case starts its hold from zero.
        fly->timer = 0;
        pc->upFlyTrue(c.rise);
        pc->downFlyTrue(!c.rise);
        StepFrames(50);  // one second held
        const float moved = Y() - c.startY;
        // A refused rise must not build up hold time either, or a later sink would start with a
        // large step.
        if (!c.moves) {
            EXPECT_NEAR(moved, 0, 1e-3f);
            EXPECT_EQ(fly->timer, 0);
        } else {
            // The step grows with the time held: timer / 5 a step, 0.2 after a second.
            EXPECT_GT(std::fabs(moved), 4.5f);
            EXPECT_EQ(moved > 0, c.rise);
            EXPECT_NEAR(fly->timer, 1.0f, 0.03f);
        }
        pc->upFlyTrue(false);
        pc->downFlyTrue(false);
        StepFrames(1);
        EXPECT_EQ(fly->timer, 0);
    }
    // Climbing through the ceiling stops on the first step above it.
    FlyingAt({0, 79.5f, 0});
    pc->upFlyTrue(true);
    StepFrames(50);
    EXPECT_GT(Y(), 80);
    EXPECT_LT(Y(), 80.2f);
    EXPECT_EQ(fly->timer, 0);
}

TEST_F(FlightTest, StickBandsSetSpeedAndHover) {
    struct Case {
        float stick;
        float speedAfter;
        bool hovering;
    } cases[] = {
        {0.05f, 20, true},                                // below 0.1: nothing changes
        {0.15f, 1.02f * (10 + 10.0f / 30 * 0.01f), true},  // light push: back to cruise, hovering
        {-0.15f, 1.02f * (10 + 10.0f / 30 * 0.01f), true}, // pulling back counts the same
        {1.0f, 1.02f * (20 + 10.0f / 30 * 0.01f), false},  // full push: faster, flying pose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        FlyingAt({0, 40, 0});
        // This frame passes with the stick at rest, so that the start values set next are changed
        // by one stick step only.
        StepFrames(1);
        fly->flyingSpeed = 20;
        anim->SetBool("Hovering", true);
        const Vector3 before = player->transform()->position();
        VirtualInput::SetAxisValue("VerticalJoystick", c.stick);
        StepFrames(1);
        VirtualInput::SetAxisZero("VerticalJoystick");
        EXPECT_NEAR(fly->flyingSpeed, c.speedAfter, 1e-3f);
        EXPECT_EQ(anim->GetBool("Hovering"), c.hovering);
        const float forward = (player->transform()->position() - before).z;
        const float stick = std::fabs(c.stick);
        // Travel is the size of the push times the speed times 0.02: a push of 0.15 moves 0.15 x
        // 10.2 x 0.02, about 0.031. Pulling back moves forward by the same amount. Below 0.1 the
        // speed is left out of the product.
        EXPECT_NEAR(forward, stick > 0.1f ? stick * c.speedAfter * 0.02f : stick * 0.02f, 1e-3f);
    }
}

TEST_F(FlightTest, SpeedGrowsGeometricallyAndSettlesJustAboveTheMaximum) {
    FlyingAt({0, 40, 0});
    VirtualInput::SetAxisValue("VerticalJoystick", 1);
    int steps = 0;
    float last = fly->flyingSpeed;
    // The step limit ends the loop if the speed stops growing short of 30.
    while (fly->flyingSpeed < 30 && steps < 200) {
        StepFrames(1);
        ++steps;
        EXPECT_GT(fly->flyingSpeed, last * 1.019f);
        last = fly->flyingSpeed;
    }
    // From 10 at 2 % a step: ln 3 / ln 1.02 is about 55.5 steps.
    EXPECT_GE(steps, 54);
    EXPECT_LE(steps, 57);
    // The last growth step starts below 30 and is not cut off, so the speed may end up to about 2
    // % above it. From then on it stays exactly the same.
    EXPECT_LT(fly->flyingSpeed, 30 * 1.021f);
    StepFrames(20);
    EXPECT_EQ(fly->flyingSpeed, last);
    // Fast flight lays the capsule along the flight.
    EXPECT_EQ(player->GetComponent<CapsuleCollider>()->direction, 2);
    // Letting go keeps the speed; a light push drops it back to cruise.
    VirtualInput::SetAxisZero("VerticalJoystick");
    StepFrames(5);
    EXPECT_EQ(fly->flyingSpeed, last);
    VirtualInput::SetAxisValue("VerticalJoystick", 0.15f);
    StepFrames(1);
    EXPECT_LT(fly->flyingSpeed, 10.3f);
}

// The roof's top is at 10 and one frame is allowed, so the landing must come from the ray and not
// from falling onto the roof. Flight, grounding and gravity have to change together.
TEST_F(FlightTest, LandsOnTheFirstGroundRayHitOnTheDefaultLayers) {
    struct Case {
        int layer;
        float above;  // feet above the roof
        bool lands;
    } cases[] = {
        {GameLayers::Concrete, 0.15f, true},  // ray from 0.25 above, 0.3 long, reaches the roof
        {GameLayers::Default, 0.15f, true},
        {GameLayers::Concrete, 0.25f, false},  // ray ends 0.05 short
        {GameLayers::IgnoreRaycast, 0.15f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer * 100 + int(c.above * 100));
        GameObject* roof = Box("roof", {0, 9.5f, 50}, {10, 1, 10}, c.layer);
        // The new roof gets a frame in the world before the character is placed over it.
        StepFrames(1);
        FlyingAt({0, 10 + c.above, 50});
        StepFrames(1);
        EXPECT_EQ(fly->flying == 0, c.lands);
        EXPECT_EQ(fly->m_IsGrounded, c.lands);
        EXPECT_EQ(body->useGravity, c.lands);
        // The roof is removed and a frame passes before the next case, or the old layer would
        // still answer the ray.
        Destroy(roof);
        StepFrames(1);
    }
}

// The ray ends the flight a little above the roof; the 30 frames afterwards cover the remaining
// drop and let the walking controller find the ground.
TEST_F(FlightTest, SinkingOntoARoofLandsAndTheCharacterWalksAgain) {
    Box("roof", {0, 9.5f, 50}, {10, 1, 10}, GameLayers::Concrete);
    FlyingAt({0, 14, 50});
    pc->downFlyTrue(true);
    ASSERT_TRUE(StepUntil([&] { return fly->flying == 0; }, 200));
    pc->downFlyTrue(false);
    StepFrames(30);
    EXPECT_NEAR(player->transform()->position().y, 10, 0.1f);
    EXPECT_TRUE(player->GetComponent<ThirdPersonController>()->isGrounded());
}

// The wall's near face is at z 7.5 and its height spans y 10 to 30, so level flight from y 20 must
// meet it, with no ground in reach of the landing ray.
TEST_F(FlightTest, ACollisionEndsFlight) {
    Box("wall", {0, 20, 8}, {20, 20, 1}, GameLayers::Concrete);
    FlyingAt({0, 20, 0});
    VirtualInput::SetAxisValue("VerticalJoystick", 1);
    ASSERT_TRUE(StepUntil([&] { return fly->flying == 0; }, 100));
    VirtualInput::SetAxisZero("VerticalJoystick");
    EXPECT_LT(player->transform()->position().z, 8);
    // Gravity is checked one frame after the flight has ended, not in the same frame.
    StepFrames(1);
    EXPECT_TRUE(body->useGravity);
    const float y = Y();
    StepFrames(20);
    EXPECT_LT(Y(), y - 0.5f);  // falls
}

// Being submerged starts the flight without any press, lifting the character by 5.2. At speed 10
// the 60 frames would cover 12 units, so the wall at z 6 is reached, yet neither it nor the toggle
// key ends the flight. A full stick does not raise the speed.
TEST_F(FlightTest, SubmergedFliesAtCruiseSpeedForGood) {
    fly->submerged = true;
    const float ground = Y();
    StepFrames(1);
    EXPECT_EQ(fly->flying, 1);
    EXPECT_NEAR(Y(), ground + 5.2f, 0.02f);
    EXPECT_TRUE(anim->GetBool("flyMode"));
    Box("wall", {0, 5, 6}, {20, 20, 1}, GameLayers::Concrete);
    VirtualInput::SetAxisValue("VerticalJoystick", 1);
    StepFrames(60);
    EXPECT_EQ(fly->flying, 1);
    EXPECT_EQ(fly->flyingSpeed, 10);
    TapKey(KeyCode::F);
    StepFrames(2);
    EXPECT_EQ(fly->flying, 1);
}

// At a height of 10 the landing ray has nothing to hit, so it is the disabled player controller
// that ends the flight.
TEST_F(FlightTest, APlayerWhoDiesInTheAirComesDown) {
    FlyingAt({0, 10, 0});
    StepFrames(2);
    pc->SetEnabled(false);  // what death does to the player's controls
    StepFrames(3);
    EXPECT_EQ(fly->flying, 0);
    EXPECT_TRUE(body->useGravity);
    TapKey(KeyCode::F);
    StepFrames(3);
    EXPECT_EQ(fly->flying, 0) << "no take-off for the dead";
}

}  // namespace nh::testing
