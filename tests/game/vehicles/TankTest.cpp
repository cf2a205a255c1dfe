/*
 * Drives a tank with injected key and pad events and checks what the controller does to wheels,
 * heading, track texture, shots and camera shake. SetUp builds the scene, hands over control and
 * lets the tank settle for 40 frames, which leaves the clock near 0.8 s; the firing tests depend
 * on that, because the first shot must wait until about 2 s. Each frame is one 0.02 s physics
 * step, so expected turns and driving scroll are step counts times a fixed amount. The engine
 * sound is tested apart, on a body whose velocity is set by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/GamepadAxis.hpp"
#include "engine/input/GamepadButton.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Material.hpp"
#include "game/player/ShakeObject.hpp"
#include "game/vehicles/TankController.hpp"
#include "game/vehicles/TankSound.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

namespace {

// A shot with no behaviour of its own: it keeps whatever impulse the tank gives it.
const Template& Shell() {
    // Static because the tank keeps a pointer to the template, which must outlive SetUp.
    static const Template t("Shell", [](GameObject& root) {
        auto* rb = root.AddComponent<Rigidbody>();
        // With mass 1 an impulse equals the velocity it gives, and without gravity that velocity
        // can be compared directly.
        rb->mass = 1;
        rb->useGravity = false;
        root.AddComponent<CapsuleCollider>()->radius = 0.1f;
        root.layer = 2;
    });
    return t;
}

// A four-wheeled tank on a long flat road, driven by the keys bound to its actions, one physics
// step a frame.
class TankTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;
        GameObject* road = Make("Road");
        // The road's top lies at y 0 and it runs from z -50 to 350, leaving room for the long
        // drives along +z.
        road->transform()->SetPosition({0, -0.5f, 150});
        road->AddComponent<BoxCollider>()->size = {60, 1, 400};
        cam = Make("Camera")->AddComponent<ShakeObject>();
        // Already run out, so the shake time read after a shot can only come from that shot.
        cam->shakeTimer = -1;

        GameObject* go = Make("Tank");
        go->transform()->SetPosition({0, 0.1f, 0});
        go->AddComponent<BoxCollider>()->size = {3, 1, 6};
        go->GetComponent<BoxCollider>()->center = {0, 1.1f, 0};
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = 4000;
        tank = go->AddComponent<TankController>();
        // The first wheel pushed, the one Torque() reads, is at x -1.4, z -2. Each hub starts at
        // 0.1 + 0.6 = 0.7 and reaches down 0.45 + 0.3 = 0.75, so the wheels touch the road from
        // the start while the hull's underside is 0.7 above it.
        for (float x : {-1.4f, 1.4f})
            for (float z : {-2.0f, 2.0f}) {
                GameObject* w = Make("Wheel", go->transform());
                w->transform()->SetLocalPosition({x, 0.6f, z});
                auto* wc = w->AddComponent<WheelCollider>();
                wc->radius = 0.45f;
                wc->suspensionDistance = 0.3f;
                wc->suspensionSpring.spring = 90000;
                wc->suspensionSpring.damper = 9000;
                tank->tankWheels.push_back(wc);
            }
        GameObject* spawn = Make("Spawn", go->transform());
        // The hull's box ends at z 3, so a shot appears 1 in front of it and does not start inside
        // the tank's collider.
        spawn->transform()->SetLocalPosition({0, 1.8f, 4});
        tank->missleSpawnPoint = spawn->transform();
        tank->missile = &Shell();
        tank->mainCam = cam->transform();
        tank->tankTrack = Material::Create();
        tank->SetPlayerControlled(true);
        StepFrames(40);  // settle on the springs
    }

    float Yaw() const { return tank->transform()->eulerAngles().y; }
    float Torque() const { return tank->tankWheels[0]->motorTorque; }
    // The offset is not wrapped into 0 to 1: a hundred driving steps read as 2.
    float Track() const { return tank->tankTrack->GetTextureOffset("_MainTex").x; }
    // A magnitude, so it stays positive whichever way the tank rolls.
    float Speed() const { return tank->body()->velocity().magnitude(); }
    // Only queues the events; callers step a frame before looking at the effect.
    void Hold(std::initializer_list<KeyCode> keys, bool down) {
        for (KeyCode k : keys) Inject(InputEvent::Key(k, down));
    }

    TankController* tank = nullptr;
    ShakeObject* cam = nullptr;
};

TEST_F(TankTest, SteerRightWinsOverLeftAndThrottleOverReverse) {
    struct Case {
        const char* name;
        std::initializer_list<KeyCode> keys;
        float yawPerStep, torque;
    };
    // Reverse has the throttle's torque divided by 1.5, about -333. With opposing buttons held the
    // winner acts in full; the two do not cancel.
    const Case cases[] = {{"right", {KeyCode::D}, 1, 0},
                          {"left", {KeyCode::A}, -1, 0},
                          {"both steer buttons", {KeyCode::D, KeyCode::A}, 1, 0},
                          {"throttle", {KeyCode::W}, 0, 500},
                          {"reverse", {KeyCode::S}, 0, -500 / 1.5f},
                          {"both pedals", {KeyCode::W, KeyCode::S}, 0, 500},
                          {"nothing", {}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.keys, true);
        StepFrames(1);
        // Read after a first frame with the keys down, so the next ten steps all turn: 10 degrees
        // for a held steer button.
        const float before = Yaw();
        StepFrames(10);
        // Direct rotation: whole degrees per step, whatever the step length.
        EXPECT_NEAR(Mathf::DeltaAngle(before, Yaw()), 10 * c.yawPerStep, 0.3f);
        for (const auto& w : tank->tankWheels) EXPECT_FLOAT_EQ(w->motorTorque, c.torque);
        Hold(c.keys, false);
        // Rolls on with the keys up, so that one case's motion has time to fade before the next is
        // measured.
        StepFrames(30);
    }
}

TEST_F(TankTest, SteeringZeroesTheRollEveryStepItIsHeld) {
    // As on a side slope: rolled 6 degrees.
    tank->body()->isKinematic = true;
    // The body was made kinematic first, so the suspension cannot level the tank and a change of
    // roll comes from steering alone.
    tank->transform()->SetEulerAngles({0, 30, 6});
    StepFrames(2);
    EXPECT_NEAR(tank->transform()->eulerAngles().z, 6, 0.01f) << "no steering, no change";
    Hold({KeyCode::D}, true);
    StepFrames(1);
    EXPECT_NEAR(Mathf::DeltaAngle(0, tank->transform()->eulerAngles().z), 0, 0.01f);
    // One held step adds one degree to the starting 30.
    EXPECT_NEAR(Yaw(), 31, 0.01f);
}

TEST_F(TankTest, TrackScrollsWithTheDriveAndJumpsToTheSpeedWhenCoasting) {
    StepFrames(1);
    EXPECT_FLOAT_EQ(Track(), 0) << "coasting before any drive: multiplier 0";
    Hold({KeyCode::W}, true);
    StepFrames(1);
    const float first = Track();
    StepFrames(99);
    EXPECT_NEAR(first, 0.02f, 1e-5f);
    EXPECT_NEAR(Track(), 100 * 0.02f, 1e-3f) << "a fixed step per driving step";
    EXPECT_GT(Speed(), 2) << "the torque drives it";
    Hold({KeyCode::W}, false);
    StepFrames(1);
    // The first coasting step: minus the speed, not the driving offset carried on.
    EXPECT_NEAR(Track(), -Speed(), 0.05f);
    Hold({KeyCode::S}, true);
    StepFrames(1);
    const float reversing = Track();
    StepFrames(1);
    EXPECT_NEAR(Track(), reversing - 0.02f, 1e-5f);
    Hold({KeyCode::S}, false);
    // The sign comes from the last pedal used, since Speed() has none: throttle leaves a minus,
    // reverse a plus.
    StepFrames(1);
    EXPECT_NEAR(Track(), Speed(), 0.05f) << "after reverse the coasting sign is +";
}

TEST_F(TankTest, ShotsNeedTheClockPastTwiceTheRateAfterTheLast) {
    // t is about 0.8 s here: not past the first rate yet.
    TapKey(KeyCode::M, 1);
    StepFrames(1);
    EXPECT_EQ(tank->lastMissile(), nullptr) << "the first shot waits for the clock to pass missileRate";
    // Brings the clock to about 2.1 s, just past the first wait.
    AdvanceSeconds(2.0f - Time::time + 0.1f);
    TapKey(KeyCode::M, 1);
    StepFrames(1);
    ASSERT_NE(tank->lastMissile(), nullptr);
    GameObject* first = tank->lastMissile();
    // Set to 0.2 s at the shot, two frames of it run since.
    EXPECT_NEAR(cam->shakeTimer, 0.2f - 2 * 0.02f, 1e-5f) << "the camera shakes";
    EXPECT_FLOAT_EQ(cam->shakeAmount, 0.15f);
    const float firedAt = Time::time;
    // About 5.1 s on the clock, while the next shot is due only after firedAt + 4, about 6.1 s.
    AdvanceSeconds(3);
    TapKey(KeyCode::M, 1);
    StepFrames(1);
    EXPECT_EQ(tank->lastMissile(), first) << "3 s later: still held back";
    AdvanceSeconds(firedAt + 4.1f - Time::time);
    TapKey(KeyCode::M, 1);
    StepFrames(1);
    EXPECT_NE(tank->lastMissile(), first) << "past 4 s: fires";
}

TEST_F(TankTest, TheShotTakesTheTanksSpeedAlongItsOwnAxis) {
    AdvanceSeconds(2);
    TapKey(KeyCode::M, 1);
    StepFrames(1);
    ASSERT_NE(tank->lastMissile(), nullptr);
    EXPECT_LT(tank->lastMissile()->GetComponent<Rigidbody>()->velocity().magnitude(), 1e-3f)
        << "at rest: no launch impulse";
    // W stays down to the end of the test, so the tank is still driving when it fires.
    Hold({KeyCode::W}, true);
    StepFrames(200);
    tank->missileSpeedAdjustment = 2;
    // Together with the 200 driving frames this is well over the 4 s needed since the first shot.
    AdvanceSeconds(4.2f);
    const float speed = Speed();
    ASSERT_GT(speed, 3);
    TapKey(KeyCode::M, 1);
    // TapKey runs frames itself, so the new shot already exists here. At a speed of 5 and an
    // adjustment of 2 it should leave at about 10, give or take 0.5.
    GameObject* shot = tank->lastMissile();
    StepFrames(1);
    ASSERT_NE(shot, nullptr);
    const Vector3 v = shot->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.magnitude(), 2 * speed, 0.1f * speed);
    EXPECT_GT(Vector3::Dot(v.normalized(), tank->missleSpawnPoint->forward()), 0.99f);
}

TEST_F(TankTest, NobodyAtTheControlsHoldsTheBrakesAndIgnoresTheButtons) {
    tank->SetPlayerControlled(false);
    Hold({KeyCode::W, KeyCode::D}, true);
    const float yaw = Yaw();
    StepFrames(50);
    EXPECT_EQ(Torque(), 0);
    EXPECT_GT(tank->tankWheels[0]->brakeTorque, 0);
    EXPECT_LT(Speed(), 0.1f);
    EXPECT_NEAR(Yaw(), yaw, 0.1f);
    // Takes the clock past 4 s, so the missing shot is due to the lack of a player and not to the
    // reload wait.
    AdvanceSeconds(2.5f);
    TapKey(KeyCode::M, 1);
    StepFrames(1);
    EXPECT_EQ(tank->lastMissile(), nullptr);
}

// The same actions from a pad: the right trigger drives, the d-pad turns, the right shoulder fires.
TEST_F(TankTest, APadDrivesTurnsAndFires) {
    // Gets the first-shot wait out of the way, leaving the shoulder button as the only condition
    // for firing.
    AdvanceSeconds(2.2f);
    Inject(InputEvent::GamepadAdded(3));
    // The pad is added a frame before its first events, which must carry the same id, 3.
    StepFrames(1);
    Inject(InputEvent::PadAxis(3, GamepadAxis::RightTrigger, 1));
    Inject(InputEvent::PadButton(3, GamepadButton::DpadRight, true));
    const float yaw = Yaw();
    StepFrames(50);
    EXPECT_FLOAT_EQ(Torque(), 500);
    EXPECT_NEAR(Mathf::DeltaAngle(yaw, Yaw()), 50, 2);
    Inject(InputEvent::PadButton(3, GamepadButton::RightShoulder, true));
    StepFrames(2);
    Inject(InputEvent::PadButton(3, GamepadButton::RightShoulder, false));
    StepFrames(1);
    EXPECT_NE(tank->lastMissile(), nullptr);
}

TEST_F(TankTest, EnginePitchFollowsSpeedInAStraightLineUnclamped) {
    GameObject* go = Make("Sound");
    auto* audio = go->AddComponent<AudioSource>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* sound = go->AddComponent<TankSound>();
    sound->rb = rb;
    sound->minPitch = 0.5f;
    sound->maxPitch = 1.5f;
    sound->minVelocity = 2;
    sound->maxVelocity = 12;
    // Pitch is a straight line through both ends: 0.5 + (speed - 2) / 10. Speed 7 gives 1.0, and
    // outside the range the line goes on, 0 giving 0.3 and 17 giving 2.0.
    for (auto [speed, pitch] : {std::pair{2.0f, 0.5f}, {7.0f, 1.0f}, {12.0f, 1.5f}, {0.0f, 0.3f}, {17.0f, 2.0f}}) {
        rb->SetVelocity({0, 0, speed});
        StepFrames(1);
        EXPECT_NEAR(audio->pitch, pitch, 1e-3f) << speed;
    }
}

}  // namespace

}  // namespace nh::testing
