/*
 * Checks that a bike balances when parked, leans progressively into a turn and brakes to a halt
 * upright. Input goes through the static DrivingInput values, which act on the bike after
 * SetPlayerControlled. The lean is shown by a pivot while the body stays vertical, so the two are
 * measured separately.
 */
#include "tests/packages/driving/DrivingFixture.hpp"

namespace nh {
namespace {

using testing::DrivingFixture;

class BikeControllerTest : public DrivingFixture {
protected:
    void SetUp() override {
        DrivingFixture::SetUp();
        Road(600, 200);
        bike = Bike({0, 0.05f, 0});
        StepFrames(50);
        DrivingInput::controlMode = ControlMode::touch;
    }
    BikeController* bike = nullptr;
};

TEST_F(BikeControllerTest, ParkedBikeStandsOnTwoWheels) {
    StepFrames(200);
    EXPECT_GT(Upright(bike->transform()), 0.99f);
    EXPECT_LT(bike->CurrentSpeed(), 0.5f);
}

TEST_F(BikeControllerTest, RidesUprightAndLeansIntoATurn) {
    bike->SetPlayerControlled(true);
    DrivingInput::accelFwd = 1;
    StepFrames(200);
    EXPECT_GT(bike->ForwardSpeed(), 40);
    EXPECT_GT(Upright(bike->transform()), 0.98f);
    EXPECT_NEAR(bike->lean(), 0, 0.5f);
    float x0 = bike->transform()->position().x;
    DrivingInput::accelFwd = 0.5f;
    DrivingInput::steerAmount = 1;
    StepFrames(5);
    EXPECT_GT(bike->lean(), 0);
    // Five frames are 0.1 s, too short to reach full lean if it builds up gradually.
    EXPECT_LT(bike->lean(), bike->maxLean) << "the lean builds up";
    StepFrames(100);
    EXPECT_GT(bike->lean(), 15) << "leans right into a right turn";
    EXPECT_GT(bike->transform()->position().x, x0 + 3) << "and turns right";
    EXPECT_GT(Upright(bike->transform()), 0.95f) << "the body itself is kept upright";
    // Leaning right is a negative turn about z, and Euler angles are read back as 0 to 360: a lean
    // of 20 appears as 340.
    EXPECT_NEAR(bike->leanPivot->localEulerAngles().z, 360 - bike->lean(), 0.5f);
    DrivingInput::steerAmount = 0;
    DrivingInput::accelFwd = 0;
    DrivingInput::brake = true;
    EXPECT_TRUE(StepUntil([&] { return bike->CurrentSpeed() < 0.5f; }, 800));
    EXPECT_GT(Upright(bike->transform()), 0.98f);
}

}  // namespace
}  // namespace nh
