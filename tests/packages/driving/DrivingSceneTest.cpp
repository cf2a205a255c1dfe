/*
 * Plays one continuous trip, once with a car and once with a bike, where the steps depend on each
 * other in order. The joystick moves the character, the DrivingInput::driving flag asks to get in
 * or out, and the pedals move the vehicle. VehicleDriver reports the changes through events that
 * the fixture counts, and the camera has to switch to chasing and back.
 */
#include "engine/input/VirtualInput.hpp"
#include "tests/packages/driving/DrivingFixture.hpp"

namespace nh {
namespace {

using testing::DrivingFixture;

// The whole round through the real loop: walk to a vehicle, get in on the request, drive
// 100 m, brake to a stop, get out on the withdrawal and stand beside the vehicle.
class DrivingSceneTest : public DrivingFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        DrivingFixture::SetUp();
        DrivingInput::controlMode = ControlMode::touch;
        Road(500, 30);
        bike = GetParam();
        // The two builders return different pointer types, so one branch is cast to the common
        // base to give the conditional a single type.
        vehicle = bike ? static_cast<VehicleController*>(Bike({0, 0.05f, 10})) : Car({0, 0.05f, 10});
        // The character starts 10 m behind the vehicle and to its left, closer in for the bike, so
        // walking straight ahead leads to its side.
        player = Character({bike ? -1.0f : -1.6f, 0.02f, 0});
        driver = player->GetComponent<VehicleDriver>();
        GameObject* camObj = Make("Main Camera");
        camObj->tag = "MainCamera";
        cam = camObj->AddComponent<PlayerCamera>();
        cam->SetTarget(player->transform());
        cam->SetFollowBody(player->GetComponent<Rigidbody>());
        driver->onSeated.AddListener([this](VehicleController*) { ++seated; });
        driver->onLeftVehicle.AddListener([this](VehicleController*) { ++left; });
        StepFrames(30);
    }
    void TearDown() override {
        // A failed assertion during the walk leaves the test with the stick still pushed, so it is
        // zeroed here too.
        VirtualInput::SetAxisZero("VerticalJoystick");
        DrivingFixture::TearDown();
    }
    bool bike = false;
    VehicleController* vehicle = nullptr;
    GameObject* player = nullptr;
    VehicleDriver* driver = nullptr;
    PlayerCamera* cam = nullptr;
    int seated = 0, left = 0;
};

TEST_P(DrivingSceneTest, WalkInDriveAHundredMetresStopAndGetOutBeside) {
    // Walk up to the vehicle with the joystick pushed forward (the camera looks along +z).
    VirtualInput::SetAxisValue("VerticalJoystick", 1);
    ASSERT_TRUE(StepUntil([&] { return driver->nearVehicle() == vehicle; }, 400)) << "walked into the entry trigger";
    VirtualInput::SetAxisZero("VerticalJoystick");
    EXPECT_GT(player->transform()->position().z, 3) << "it walked there";
    StepFrames(10);
    // Standing in the trigger is not enough: nobody is seated until the driving flag asks for it.
    EXPECT_EQ(driver->currentVehicle(), nullptr);

    DrivingInput::driving = true;
    // One frame is all the request gets, so seating, the event and the parenting must happen
    // within that step.
    StepFrames(1);
    ASSERT_EQ(driver->currentVehicle(), vehicle);
    EXPECT_EQ(seated, 1);
    EXPECT_TRUE(player->transform()->IsChildOf(vehicle->transform()));

    const float startZ = vehicle->transform()->position().z;
    DrivingInput::accelFwd = 1;
    // The limit of 3000 frames is 60 s of driving.
    ASSERT_TRUE(StepUntil([&] { return vehicle->transform()->position().z > startZ + 100; }, 3000));
    EXPECT_GT(vehicle->ForwardSpeed(), 40);
    EXPECT_NEAR(vehicle->transform()->position().x, 0, 1.5f) << "straight down the road";
    EXPECT_TRUE(cam->chasing());
    // The vector runs from camera to vehicle, so a positive z puts the camera behind a vehicle
    // heading along +z.
    Vector3 toCar = vehicle->transform()->position() - cam->transform()->position();
    EXPECT_GT(toCar.z, 3) << "the camera chases from behind";
    EXPECT_TRUE(player->transform()->IsChildOf(vehicle->transform())) << "the driver rode along";

    DrivingInput::accelFwd = 0;
    DrivingInput::brake = true;
    ASSERT_TRUE(StepUntil([&] { return vehicle->CurrentSpeed() < 0.5f; }, 1500)) << "stopped under the brake";
    DrivingInput::brake = false;
    EXPECT_GT(Upright(vehicle->transform()), 0.97f);

    DrivingInput::driving = false;
    StepFrames(1);
    EXPECT_EQ(driver->currentVehicle(), nullptr);
    EXPECT_EQ(left, 1);
    // 0.6 s for the character to settle on its feet and the camera to leave the chase.
    StepFrames(30);
    Vector3 p = player->transform()->position(), v = vehicle->transform()->position();
    Vector3 off = p - v;
    // Height is dropped so that the distance is measured along the road alone.
    off.y = 0;
    EXPECT_LT(off.magnitude(), 3.0f) << "beside the vehicle";
    EXPECT_GT(off.magnitude(), 0.6f) << "not inside it";
    EXPECT_NEAR(p.y, 0, 0.05f) << "standing on the road";
    EXPECT_TRUE(player->GetComponent<ThirdPersonController>()->isGrounded());
    EXPECT_FALSE(cam->chasing());
}

INSTANTIATE_TEST_SUITE_P(Vehicles, DrivingSceneTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Bike" : "Car"; });

}  // namespace
}  // namespace nh
