/*
 * Drives a physics character through real engine frames and judges it by position, velocity and
 * animator values. Input reaches the controller by three routes: the static DrivingInput flags,
 * the virtual joystick axes and the keyboard, and the control mode decides which of them count.
 * Movement is relative to the camera, so tests turn the camera before pushing the stick. The
 * fixture lets the character land first, and tests that loop over cases put the body back at the
 * origin themselves.
 */
#include <cmath>
#include <memory>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "packages/character/ThirdPersonController.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class ThirdPersonControllerTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // At 0.02 s a frame, 50 frames are one second; the frame counts and pace sums below build
        // on that.
        frameTime = 0.02f;
        DrivingInput::Reset();
        DrivingInput::controlMode = ControlMode::touch;
        Box("ground", {0, -0.5f, 0}, {100, 1, 100});
        camera = Make("Main Camera");
        camera->tag = "MainCamera";
        player = Make("Player");
        // The ground box is 1 m thick and centred at -0.5, so its top is y = 0 and the character
        // starts 2 cm above it.
        player->transform()->SetPosition({0, 0.02f, 0});
        auto* cap = player->AddComponent<CapsuleCollider>();
        cap->radius = 0.3f;
        cap->height = 1.8f;
        // Centring the capsule at half its height puts its lowest point at the object's origin, so
        // the player's position.y reads as the height of its feet.
        cap->center = {0, 0.9f, 0};
        body = player->AddComponent<Rigidbody>();
        body->mass = 70;
        ctrl = player->AddComponent<ThirdPersonController>();
        auto ac = std::make_shared<AnimatorController>("Test");
        ac->AddFloat("Forward").AddFloat("Turn").AddFloat("Jump").AddBool("OnGround");
        ac->AddLayer("Base Layer").stateMachine.AddState("Idle");
        anim = player->AddComponent<Animator>(ac);
        // These 0.4 s cover the 2 cm drop, so tests begin with the character already grounded.
        StepFrames(20);
    }
    void TearDown() override {
        // Axis values outlive a test: the sprint test ends with the stick still at 1, and this is
        // what returns it to rest.
        VirtualInput::SetAxisZero("HorizontalJoystick");
        VirtualInput::SetAxisZero("VerticalJoystick");
        EngineFixture::TearDown();
        DrivingInput::Reset();
    }
    GameObject* Box(const char* name, const Vector3& centre, const Vector3& size) {
        GameObject* go = Make(name);
        go->transform()->SetPosition(centre);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    GameObject *camera = nullptr, *player = nullptr;
    Rigidbody* body = nullptr;
    ThirdPersonController* ctrl = nullptr;
    Animator* anim = nullptr;
};

TEST_F(ThirdPersonControllerTest, RunsWhereTheCameraLooksAndTurnsThatWay) {
    EXPECT_TRUE(ctrl->isGrounded());
    camera->transform()->SetEulerAngles({20, 90, 0});  // looking along +x, tilted down
    VirtualInput::SetAxisValue("VerticalJoystick", 1);
    StepFrames(50);
    Vector3 p = player->transform()->position();
    // 50 frames at 0.02 s make the one second; the bound leaves room for speeding up from rest.
    EXPECT_GT(p.x, 3.5f) << "a second at running pace";
    EXPECT_NEAR(p.z, 0, 0.1f);
    EXPECT_NEAR(body->velocity().x, ctrl->runSpeed, 0.2f);
    EXPECT_GT(Vector3::Dot(player->transform()->forward(), Vector3::right()), 0.99f) << "faces the way it runs";
    EXPECT_GT(anim->GetFloat("Forward"), 0.9f);
    EXPECT_TRUE(anim->GetBool("OnGround"));
    VirtualInput::SetAxisValue("VerticalJoystick", 0.35f);  // half the run threshold: walking
    StepFrames(30);
    // Below the threshold the speed scales with the push: 0.35 of 0.7 is half, so half of
    // walkSpeed is expected.
    EXPECT_NEAR(body->velocity().magnitude(), ctrl->walkSpeed * 0.5f, 0.1f);
    EXPECT_LT(anim->GetFloat("Forward"), 0.4f);
    VirtualInput::SetAxisZero("VerticalJoystick");
    StepFrames(5);
    EXPECT_LT(body->velocity().magnitude(), 0.05f) << "stops without sliding";
}

TEST_F(ThirdPersonControllerTest, AJumpRequestIsConsumedOnce) {
    DrivingInput::jump = true;
    StepFrames(1);
    EXPECT_FALSE(DrivingInput::jump) << "cleared by the step that took it";
    EXPECT_GT(body->velocity().y, 4);
    float peak = 0;
    // The predicate also samples the height, so peak holds the top of the arc once the wait ends.
    // Asking for a vertical speed near zero as well as ground contact keeps the takeoff from
    // counting as the landing.
    ASSERT_TRUE(StepUntil([&] {
        peak = std::max(peak, player->transform()->position().y);
        return ctrl->isGrounded() && body->velocity().y <= 0.01f;
    }, 200));
    EXPECT_GT(peak, 1.0f);
    // One more second on the ground: a request that was still pending would lift the character
    // again and fail the two checks below.
    StepFrames(50);
    EXPECT_LT(player->transform()->position().y, 0.1f) << "no second jump from the same request";
    EXPECT_LT(std::abs(body->velocity().y), 0.1f);
}

TEST_F(ThirdPersonControllerTest, SimpleModeIgnoresTheBusAndTheJoystick) {
    DrivingInput::controlMode = ControlMode::simple;
    DrivingInput::jump = true;
    VirtualInput::SetAxisValue("VerticalJoystick", 1);
    StepFrames(20);
    // The flag has to survive 20 frames, unlike in touch mode, where a single step clears it.
    EXPECT_TRUE(DrivingInput::jump) << "left for the touch controls";
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
    VirtualInput::SetAxisZero("VerticalJoystick");
    PressKey(KeyCode::W);
    StepFrames(20);
    // The camera was never turned in this test, so W means +z.
    EXPECT_GT(body->velocity().z, ctrl->runSpeed - 0.2f);
    ReleaseKey(KeyCode::W);
    TapKey(KeyCode::Space);
    EXPECT_GT(body->velocity().y, 3);
}

TEST_F(ThirdPersonControllerTest, StepsUpAKerbButNotAWall) {
    struct Case {
        float height;
        bool climbs;
    };
    for (Case c : {Case{0.15f, true}, Case{0.28f, true}, Case{0.6f, false}}) {
        // The block is 20 m long and centred at z = 12, so its near face is at z = 2 and its top
        // at c.height. A blocked capsule of radius 0.3 stops with its centre near 1.7, under the
        // 2.0 limit, while 2.3 means its whole radius is past the edge.
        GameObject* block = Box("block", {0, c.height * 0.5f, 12}, {6, c.height, 20});
        // The cases share one character, so position and velocity are put back before the new run.
        body->SetPosition({0, 0.02f, 0});
        body->SetVelocity({});
        StepFrames(5);
        VirtualInput::SetAxisValue("VerticalJoystick", 1);
        StepFrames(60);
        VirtualInput::SetAxisZero("VerticalJoystick");
        StepFrames(10);
        Vector3 p = player->transform()->position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.height, 0.05f) << c.height << " m: stands on top";
            EXPECT_GT(p.z, 2.3f) << c.height;
        } else {
            EXPECT_LT(p.y, 0.1f) << c.height << " m: stays below";
            EXPECT_LT(p.z, 2.0f) << c.height;
        }
        Destroy(block);
        // A frame passes after Destroy so that the old block is gone before the next case builds
        // its own in the same place.
        StepFrames(1);
    }
}

TEST_F(ThirdPersonControllerTest, WalksUpAModerateSlopeAndNotASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{20, true}, Case{60, false}}) {
        GameObject* ramp = Box("ramp", {0, 0, 6}, {6, 0.2f, 8});
        // A negative pitch lifts the far end, so the ramp rises along +z, the way the character
        // runs.
        ramp->transform()->SetEulerAngles({-c.degrees, 0, 0});
        // The ramp's low edge just touches the ground in front of the character.
        float half = 4;
        // The centre lies half a length up the slope from the low end at z = 2. For 20 degrees
        // that gives y = 1.37 - 0.1 = 1.27 and z = 2 + 3.76 = 5.76; the 0.1 is half the ramp's
        // thickness, which brings the top face level with the ground.
        ramp->transform()->SetPosition({0, std::sin(c.degrees * Mathf::Deg2Rad) * half - 0.1f,
                                        2 + std::cos(c.degrees * Mathf::Deg2Rad) * half});
        body->SetPosition({0, 0.02f, 0});
        body->SetVelocity({});
        StepFrames(5);
        VirtualInput::SetAxisValue("VerticalJoystick", 1);
        StepFrames(60);
        float y = player->transform()->position().y;
        VirtualInput::SetAxisZero("VerticalJoystick");
        if (c.climbs) EXPECT_GT(y, 1.0f) << c.degrees;
        else EXPECT_LT(y, 0.5f) << c.degrees;
        Destroy(ramp);
        StepFrames(1);
    }
}

// Shift (the sprint control) held at a full push sprints; let go, the character runs again.
TEST_F(ThirdPersonControllerTest, TheSprintKeyRunsFasterThanARun) {
    camera->transform()->SetEulerAngles({0, 0, 0});
    // Average horizontal speed over half a second; height is left out so that bobbing cannot add
    // to it.
    auto pace = [&] {
        const Vector3 from = player->transform()->position();
        StepFrames(25);
        const Vector3 to = player->transform()->position();
        return std::hypot(to.x - from.x, to.z - from.z) / (25 * frameTime);
    };
    VirtualInput::SetAxisValue("VerticalJoystick", 1);
    PressKey(KeyCode::LeftShift);
    // The change of speed gets 0.4 s to settle, so the average does not include the ramp up.
    StepFrames(20);
    EXPECT_NEAR(pace(), ctrl->sprintSpeed, 0.4f);
    ReleaseKey(KeyCode::LeftShift);
    StepFrames(20);
    EXPECT_NEAR(pace(), ctrl->runSpeed, 0.4f);
}

// Running into a wall at 45 degrees the character slides along it, at least half its free pace,
// instead of stopping dead against it.
TEST_F(ThirdPersonControllerTest, SlidesAlongAWallMetAtFortyFiveDegrees) {
    camera->transform()->SetEulerAngles({0, 0, 0});  // looking along +z
    auto planarSpeed = [&](int frames) {
        const Vector3 from = player->transform()->position();
        StepFrames(frames);
        const Vector3 to = player->transform()->position();
        return std::hypot(to.x - from.x, to.z - from.z) / (float(frames) * frameTime);
    };
    VirtualInput::SetAxisValue("VerticalJoystick", 1);
    StepFrames(25);
    // The free pace is measured before the wall exists, as the baseline for the slide.
    const float free = planarSpeed(25);
    VirtualInput::SetAxisZero("VerticalJoystick");
    EXPECT_GT(free, ctrl->runSpeed * 0.9f);

    GameObject* wall = Box("wall", {0, 1.5f, 0}, {30, 3, 0.5f});
    wall->transform()->SetEulerAngles({0, 45, 0});
    const Vector3 p = player->transform()->position();
    // The wall is placed relative to where the run ended. Its centre is 2.5 m ahead, which at 45
    // degrees leaves 2.5 * 0.71 = 1.77 m between the character and the wall's middle plane.
    wall->transform()->SetPosition(p + Vector3{0, 1.5f, 2.5f});
    body->SetVelocity({});
    StepFrames(3);
    VirtualInput::SetAxisValue("VerticalJoystick", 1);
    StepFrames(40);  // into the wall and against it
    const float along = planarSpeed(50);
    VirtualInput::SetAxisZero("VerticalJoystick");
    // A push at 45 degrees keeps cos 45 = 0.71 of its strength along the wall, so half the free
    // pace leaves a margin for contact losses.
    EXPECT_GE(along, free * 0.5f);
    // Along it, not through it: still on the near side of the wall's plane.
    const Vector3 n = wall->transform()->forward();
    // The normal points away from the character, so the near side is negative. The wall is 0.5 m
    // thick, which puts its near face at -0.25.
    EXPECT_LT(Vector3::Dot(player->transform()->position() - wall->transform()->position(), n), -0.25f);
}

}  // namespace
}  // namespace nh
