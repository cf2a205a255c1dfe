/*
 * Tests how driver input becomes steering, throttle, braking and reversing on a car, and how
 * engine torque follows its curve. The car tests settle a saloon on its springs, choose a control
 * mode, usually hand the car to the player, then set DrivingInput or press keys and step frames.
 * Those inputs persist across steps, so a test that changes pedals has to zero the old one. A
 * parameterised suite repeats one kerb drive for the tuning presets.
 */
#include "engine/input/KeyCode.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "tests/packages/driving/DrivingFixture.hpp"

namespace nh {
namespace {

using testing::DrivingFixture;

class CarControllerTest : public DrivingFixture {
protected:
    void SetUp() override {
        DrivingFixture::SetUp();
        Road();
        car = Car({0, 0.05f, 0});
        StepFrames(50);  // settle on the springs
    }
    WheelCollider* FrontWheel() {
        for (auto& w : car->wheels)
            if (w.front) return w.collider.get();
        return nullptr;
    }
    CarController* car = nullptr;
};

TEST_F(CarControllerTest, SteeringMovesGraduallyToItsTarget) {
    DrivingInput::controlMode = ControlMode::touch;
    car->SetPlayerControlled(true);
    DrivingInput::steerAmount = 1;
    StepFrames(1);
    // Steering moves by steerSpeed per second, so one 0.02 s frame adds steerSpeed * 0.02.
    EXPECT_NEAR(car->steer(), car->steerSpeed * 0.02f, 1e-4f) << "one step's worth, not the whole lock";
    EXPECT_GT(FrontWheel()->steerAngle, 0);
    StepFrames(5);
    EXPECT_LT(car->steer(), 0.5f);
    StepFrames(30);
    // The value stops exactly at the target instead of overshooting: 36 frames in all are enough
    // for the full lock.
    EXPECT_FLOAT_EQ(car->steer(), 1);
    EXPECT_NEAR(FrontWheel()->steerAngle, car->tuning.maxSteerAngle, 0.5f);
    for (auto& w : car->wheels) {
        if (!w.front) {
            EXPECT_EQ(w.collider->steerAngle, 0) << "rear wheels do not steer";
        }
    }
    DrivingInput::steerAmount = -1;
    StepFrames(1);
    // Six steps stayed under 0.5, so one step is less than about 0.083 and a single step back from
    // 1 leaves more than 0.9.
    EXPECT_GT(car->steer(), 0.8f) << "reversing the target turns back gradually too";
}

TEST_F(CarControllerTest, SimpleModeIgnoresTheBusAndDrivesFromTheKeyboard) {
    car->SetPlayerControlled(true);
    DrivingInput::controlMode = ControlMode::simple;
    DrivingInput::accelFwd = 1;
    DrivingInput::steerAmount = 1;
    StepFrames(100);
    EXPECT_LT(car->CurrentSpeed(), 1);
    // Throttle and steering are both set on the bus, so any response here would mean simple mode
    // had read it.
    EXPECT_EQ(car->steer(), 0);
    PressKey(KeyCode::W);
    StepFrames(100);
    EXPECT_GT(car->ForwardSpeed(), 15);
    ReleaseKey(KeyCode::W);
    PressKey(KeyCode::D);
    StepFrames(10);
    EXPECT_GT(car->steer(), 0);
}

TEST_F(CarControllerTest, TouchThrottleIsTheForwardValueWhenNonZeroElseTheReverseValue) {
    struct Case {
        float fwd, back;
        int sign;
    };
    DrivingInput::controlMode = ControlMode::touch;
    car->SetPlayerControlled(true);
    // The third case has both pedals down: forward 0.6 is not zero, so it wins over -1 and the
    // throttle is 0.6. With forward at 0 the reverse value passes through, even when that is 0
    // too.
    for (Case c : {Case{1, 0, 1}, Case{0, -1, -1}, Case{0.6f, -1, 1}, Case{0, 0, 0}}) {
        DrivingInput::accelFwd = c.fwd;
        DrivingInput::accelBack = c.back;
        StepFrames(1);
        EXPECT_EQ(car->controls().throttle, c.fwd != 0 ? c.fwd : c.back) << c.fwd << " / " << c.back;
    }
    DrivingInput::accelFwd = 0;
    DrivingInput::accelBack = -1;
    StepFrames(100);
    EXPECT_LT(car->ForwardSpeed(), -5) << "reverse drives backwards";
    EXPECT_TRUE(car->reversing());
    EXPECT_LE(-car->ForwardSpeed(), car->tuning.reverseTopSpeed + 2);
}

TEST_F(CarControllerTest, OppositePedalBrakesBeforeReversing) {
    DrivingInput::controlMode = ControlMode::touch;
    car->SetPlayerControlled(true);
    DrivingInput::accelFwd = 1;
    // An assertion, because the braking checks below mean nothing unless the car first gets up to
    // speed.
    ASSERT_TRUE(StepUntil([&] { return car->ForwardSpeed() > 50; }, 1000));
    DrivingInput::accelFwd = 0;
    DrivingInput::accelBack = -1;
    float before = car->ForwardSpeed();
    // The window is 0.4 s: long enough to lose 8 units of speed, short enough that the car must
    // still be rolling forward.
    StepFrames(20);
    EXPECT_LT(car->ForwardSpeed(), before - 8);
    EXPECT_GT(car->ForwardSpeed(), 0) << "still rolling forward: braking, not yet reversing";
    EXPECT_FALSE(car->reversing());
    EXPECT_TRUE(StepUntil([&] { return car->ForwardSpeed() < -2; }, 1000));
}

TEST_F(CarControllerTest, NobodyDrivingMeansParkedWhateverTheBusSays) {
    DrivingInput::controlMode = ControlMode::touch;
    DrivingInput::accelFwd = 1;
    StepFrames(100);
    EXPECT_LT(car->CurrentSpeed(), 0.5f);
    car->Move(1, 0);  // a script may still drive it, one step at a time
    StepFrames(1);
    // Move lasts for one step: the first step uses throttle 1, and the next one finds no new call
    // and falls back to 0.
    EXPECT_EQ(car->controls().throttle, 1);
    StepFrames(1);
    EXPECT_EQ(car->controls().throttle, 0);
}

TEST_F(CarControllerTest, HandBrakeStopsTheCar) {
    DrivingInput::controlMode = ControlMode::touch;
    car->SetPlayerControlled(true);
    DrivingInput::accelFwd = 1;
    ASSERT_TRUE(StepUntil([&] { return car->ForwardSpeed() > 60; }, 1000));
    DrivingInput::accelFwd = 0;
    DrivingInput::brake = true;
    // The limit is 600 frames, or 12 s, to come to rest from above 60.
    EXPECT_TRUE(StepUntil([&] { return car->CurrentSpeed() < 0.5f; }, 600));
    EXPECT_GT(Upright(car->transform()), 0.98f);
}

// Every preset accelerates through its gears, reaches a brisk pace and crosses a kerb on its wheels.
class CarTuningTest : public DrivingFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CarTuningTest, DrivesOverAKerbAndStaysOnItsWheels) {
    ExpectDrivesOverAKerb(CarTuning::All()[size_t(GetParam())]);
}

// Range leaves out its upper end, so the indices run from 0 to size - 1. The preset's name becomes
// part of the test name, so names must be unique and made of characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Presets, CarTuningTest, ::testing::Range(0, int(CarTuning::All().size())),
                         [](const auto& info) { return CarTuning::All()[size_t(info.param)].name; });

TEST(CarTuningCurve, TorqueFollowsTheCurveAndHoldsItsEnds) {
    CarTuning t = CarTuning::Saloon();
    EXPECT_FLOAT_EQ(t.EngineTorque(0), t.maxEngineTorque * t.torqueCurve.front().y);
    EXPECT_FLOAT_EQ(t.EngineTorque(4200), t.maxEngineTorque);
    // Far beyond the last point the torque stays at the end value and is not extrapolated.
    EXPECT_FLOAT_EQ(t.EngineTorque(99999), t.maxEngineTorque * t.torqueCurve.back().y);
    // The midpoint is 3350 rpm. Linear interpolation gives 0.925 there when the curve goes from
    // 0.85 at 2500 to 1 at 4200.
    float mid = t.EngineTorque((2500 + 4200) * 0.5f);
    EXPECT_NEAR(mid, t.maxEngineTorque * 0.925f, 0.01f);
}

}  // namespace
}  // namespace nh
