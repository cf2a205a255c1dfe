#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/VirtualInput.hpp"
#include "engine/math/Mathf.hpp"
#include "tests/game/vehicles/HeliWorld.hpp"

namespace nh::testing {

namespace {

class HeliControllerTest : public HeliWorld {};

struct EngineCase {
    const char* name;
    float upDown;
    float engine;  // before the step, as a share of the maximum
    bool controls;
    float engineAfter;  // share of the maximum
    float force;        // the vertical force of the step over the mass (m/s^2), NaN: from the engine
};

// One step of the engine and the vertical force, from the pilot's "Up/Down".
TEST_F(HeliControllerTest, UpDownSteersTheEngineAndTheVerticalForce) {
    const float d = kDt, drain = 0.6f * kDt / kMax;
    const EngineCase cases[] = {
        // Only exactly 1, -1 and 0 steer; 0.5 holds the height without touching the engine.
        {"half", 0.5f, 0.5f, true, 0.5f - drain, 9.75f},
        {"zero below 90%", 0, 0.5f, true, 0.5f - drain + 0.9f * d, 9.75f},
        {"zero above 90%", 0, 0.95f, true, 0.95f - drain - 0.9f * d, 9.75f},
        {"climb", 1, 0.5f, true, 0.5f - drain + 0.8f * d, NAN},
        {"descend", -1, 0.5f, true, 0.5f - drain - 0.05f * d, NAN},
        // Below the take-off threshold the engine spools but nothing lifts.
        {"climb below take-off", 1, 0.2f, true, 0.2f - drain + 0.8f * d, 0},
        {"controls off", 1, 0.5f, false, 0.5f - drain - 0.3f * d, 0},
        {"full", 1, 1.0f, true, 1.0f, 0.8f * (kMax * (1 + 0.8f * d) - 0.6f * d) / 1000},
        {"empty", -1, 0.0f, false, 0.0f, 0},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Aloft(c.engine * kMax);
        flight->EnableControls = c.controls;
        VirtualInput::SetAxisValue("Up/Down", c.upDown);
        StepFrames(1);
        EXPECT_NEAR(flight->CurEngineForce / kMax, c.engineAfter, 1e-5f);
        float force = c.force;
        if (std::isnan(force)) {
            const float e = flight->CurEngineForce;
            force = (c.upDown == 1 ? 0.8f * e : -0.2f * e) / rb->mass;
        }
        EXPECT_NEAR(rb->velocity().y, force * kDt, 1e-3f);
    }
}

// A helicopter that sank since the last step climbs harder: 5000 per unit of the drop.
TEST_F(HeliControllerTest, ClimbingWhileSinkingAddsLiftForTheDrop) {
    Aloft(0.6f * kMax);
    VirtualInput::SetAxisValue("Up/Down", 0.5f);
    StepFrames(1);  // the step remembers this height
    Aloft(0.6f * kMax, 50 - 0.01f);
    VirtualInput::SetAxisValue("Up/Down", 1);
    StepFrames(1);
    const float lift = 0.8f * flight->CurEngineForce + 0.01f * 5000;
    EXPECT_NEAR(rb->velocity().y, lift / rb->mass * kDt, 2e-3f);
}

// The yaw rate follows "Horizontal" beyond ±0.5, is damped inside, and is left alone at ±0.5.
TEST_F(HeliControllerTest, HorizontalTurnsBeyondHalfAndDampsInside) {
    flight->RotationSpeed = 2;
    flight->StabilizationForce = 2;
    struct {
        float h, after;
    } cases[] = {{0.5f, 1},
                 {-0.5f, 1},
                 {0.8f, 1 + (2 - 1) * kDt},
                 {-0.8f, 1 + (-2 - 1) * kDt},
                 {0.2f, 1 - 1 * kDt * 2}};
    for (auto c : cases) {
        SCOPED_TRACE(c.h);
        Aloft(0.9f * kMax);
        rb->SetAngularVelocity({0, 1, 0});
        VirtualInput::SetAxisValue("Horizontal", c.h);
        StepFrames(1);
        EXPECT_NEAR(rb->angularVelocity().y, c.after, 2e-3f);
    }
}

// Forward on the stick pitches the visual body nose down, back nose up; at ±0.3 exactly it levels.
TEST_F(HeliControllerTest, StickPitchesTheBodyBeyondAThirdAndLevelsItAtAThird) {
    struct {
        float v;
        int direction;  // +1 more nose down, -1 back toward level
    } cases[] = {{0.3f, -1}, {-0.3f, -1}, {0.31f, 1}, {0, -1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.v);
        Aloft(0.9f * kMax);
        body->SetLocalEulerAngles({10, 0, 0});
        VirtualInput::SetAxisValue("Vertical", c.v);
        StepFrames(1);  // samples the stick
        body->SetLocalEulerAngles({10, 0, 0});
        StepFrames(1);
        const float pitch = Mathf::DeltaAngle(0, body->localEulerAngles().x);
        if (c.direction > 0)
            EXPECT_NEAR(pitch, 10 + flight->bodyTiltSpeed * kDt, 1e-3f);
        else
            EXPECT_NEAR(pitch, Mathf::LerpAngle(10, 0, kDt * flight->bodyTiltBackSpeed), 1e-3f);
    }
}

// Let go in the air, a tilted helicopter rights itself and its drift dies away.
TEST_F(HeliControllerTest, LettingGoLevelsRollAndPitchAndStopsTheDrift) {
    rb->useGravity = true;
    flight->Acceleration = 0;  // no tilt drive, so the drift is the damping's alone
    flight->Awake();
    flight->EnableControls = true;
    for (Vector3 tilt : {Vector3{0, 0, 20}, Vector3{0, 0, -20}, Vector3{20, 0, 0}, Vector3{-20, 0, 0}}) {
        SCOPED_TRACE(tilt.x + tilt.z);
        Aloft(0.9f * kMax);
        heli->transform()->SetEulerAngles(tilt);
        rb->SetVelocity({3, 0, 0});
        StepFrames(300);
        const Vector3 e = heli->transform()->eulerAngles();
        EXPECT_LT(std::fabs(Mathf::DeltaAngle(0, e.x)), 3.0f);
        EXPECT_LT(std::fabs(Mathf::DeltaAngle(0, e.z)), 3.0f);
        EXPECT_LT(std::fabs(rb->velocity().x), 3 * 0.4f) << "damped at 0.2 of the velocity per second";
    }
}

// Speed is capped, and a helicopter 100 above its ceiling is moved down 1 (a hundredth of the gap).
TEST_F(HeliControllerTest, SpeedAndHeightAreCapped) {
    flight->MaxSpeed = 20;
    Aloft(0.9f * kMax);
    rb->SetVelocity({0, 0, 60});
    StepFrames(1);
    EXPECT_NEAR(rb->velocity().magnitude(), 20, 0.5f);

    flight->MaxHeight = 50;
    Aloft(0.9f * kMax, 150);
    rb->isKinematic = true;
    StepFrames(1);
    EXPECT_NEAR(heli->transform()->position().y, 149, 1e-3f);
}

// On its side the tilt gain drains at 8 a second to nothing; upright it comes back at 2 a second.
TEST_F(HeliControllerTest, LyingOnItsSideDrainsTheTiltGainThenItRecovers) {
    flight->Acceleration = 10;
    flight->Awake();
    flight->EnableControls = true;
    Aloft(0.9f * kMax);
    rb->isKinematic = true;
    heli->transform()->SetEulerAngles({0, 0, 90});
    StepFrames(50);
    EXPECT_NEAR(flight->curAcceleration(), 10 - 8, 0.05f);
    StepFrames(150);
    EXPECT_LT(flight->curAcceleration(), 0.25f) << "stays within a step's change of nothing";
    EXPECT_GT(flight->curAcceleration(), -0.25f);
    heli->transform()->SetEulerAngles({0, 0, 0});
    StepFrames(100);
    EXPECT_NEAR(flight->curAcceleration(), 4, 0.3f);
}

// From the ground: full climb spools the engine up, it lifts off and climbs; let go it holds near
// 90 %; with the controls off the engine spools down and the helicopter comes back down.
TEST_F(HeliControllerTest, SpoolsUpLiftsOffHoversAndSettlesWhenTheControlsGoOff) {
    rb->useGravity = true;
    rb->drag = 0.5f;
    heli->transform()->SetPosition({0, 0.02f, 0});
    flight->CurEngineForce = 1300;
    StepFrames(5);
    EXPECT_TRUE(flight->grounded());
    EXPECT_FALSE(flight->airborne()) << "1300 is below 30 % of 20000";
    VirtualInput::SetAxisValue("Up/Down", 1);
    AdvanceSeconds(3);
    EXPECT_TRUE(flight->airborne());
    EXPECT_FALSE(flight->grounded());
    EXPECT_GT(heli->transform()->position().y, 3);
    VirtualInput::SetAxisValue("Up/Down", 0);
    AdvanceSeconds(3);
    EXPECT_NEAR(flight->GetEngineForceValue(), 0.9f, 0.02f);
    flight->EnableControls = false;
    AdvanceSeconds(10);
    EXPECT_EQ(flight->CurEngineForce, 0);
    EXPECT_TRUE(flight->grounded());
    EXPECT_LT(heli->transform()->position().y, 0.5f);
}

}  // namespace

}  // namespace nh::testing
