/*
 * Drives a character in and out of a car and checks what the driver component reports. SetUp
 * builds the road, the car at the origin and the character 8 units away, then wires two prompt
 * objects and records the seated and left events as strings. Each test moves the character, raises
 * or drops the request in DrivingInput or calls GetIn and GetOut itself, and then reads the
 * driver. Changes made through DrivingInput take effect only when frames are stepped, while GetIn
 * and GetOut act at once.
 */
#include <vector>

#include "engine/input/KeyCode.hpp"
#include "tests/packages/driving/DrivingFixture.hpp"

namespace nh {
namespace {

using testing::DrivingFixture;

class VehicleDriverTest : public DrivingFixture {
protected:
    void SetUp() override {
        DrivingFixture::SetUp();
        Road();
        car = Car({0, 0.05f, 0});
        // Far enough along x to be outside the car's trigger, so every test starts with no vehicle
        // near and both prompts off.
        player = Character({-8, 0.02f, 0});
        driver = player->GetComponent<VehicleDriver>();
        getIn = Make("GetIn");
        getInDoor = Make("GetInDoor");
        driver->getInVehicle = getIn;
        driver->getInVehicle1 = getInDoor;
        driver->onSeated.AddListener([this](VehicleController* v) { events.push_back(std::string("seated:") + v->gameObject()->name); });
        driver->onLeftVehicle.AddListener([this](VehicleController* v) { events.push_back(std::string("left:") + v->gameObject()->name); });
        // These frames run before a test's first check, so the hidden prompts seen there are the
        // driver's own doing and not just untouched objects.
        StepFrames(30);
    }
    // Moves the body rather than the transform, then steps three frames so that trigger contacts
    // and the driver's state catch up. Meant for a character on foot: the Rigidbody is disabled
    // while seated.
    void Put(const Vector3& at) {
        player->GetComponent<Rigidbody>()->SetPosition(at);
        StepFrames(3);
    }
    CarController* car = nullptr;
    GameObject* player = nullptr;
    VehicleDriver* driver = nullptr;
    GameObject *getIn = nullptr, *getInDoor = nullptr;
    // Kept in the order the events fire. Googletest builds a new fixture object for each test, so
    // the list starts empty.
    std::vector<std::string> events;
};

TEST_F(VehicleDriverTest, PromptsShowNearAVehicleAndAtItsDoorAndHideWhenLeaving) {
    EXPECT_FALSE(getIn->activeSelf());
    EXPECT_FALSE(getInDoor->activeSelf());
    Put({0, 0.02f, 3.0f});  // in front of the bonnet: inside the trigger, far from the door
    EXPECT_EQ(driver->nearVehicle(), car);
    EXPECT_TRUE(getIn->activeSelf());
    EXPECT_FALSE(getInDoor->activeSelf());
    Put({-1.6f, 0.02f, 0.1f});  // beside the driver's door
    EXPECT_TRUE(getIn->activeSelf());
    EXPECT_TRUE(getInDoor->activeSelf());
    Put({-8, 0.02f, 0});
    EXPECT_EQ(driver->nearVehicle(), nullptr);
    EXPECT_FALSE(getIn->activeSelf());
    EXPECT_FALSE(getInDoor->activeSelf());
}

TEST_F(VehicleDriverTest, TouchRequestSeatsTheCharacterAndItsWithdrawalPutsItDownBeside) {
    DrivingInput::controlMode = ControlMode::touch;
    Put({-1.6f, 0.02f, 0.1f});
    StepFrames(5);
    EXPECT_EQ(driver->currentVehicle(), nullptr) << "no request yet";
    // The request is a held state, not a pulse: true seats the character within a frame, staying
    // true keeps it seated, and going back to false puts it out.
    DrivingInput::driving = true;
    StepFrames(1);
    ASSERT_EQ(driver->currentVehicle(), car);
    // As a child of the seat the character rides along with the car; with its own collider and
    // body off, physics does not move it apart from the seat.
    EXPECT_EQ(player->transform()->parent(), car->seat.get());
    EXPECT_FALSE(player->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(player->GetComponent<Rigidbody>()->enabled());
    EXPECT_TRUE(car->playerControlled());
    EXPECT_EQ(car->seatedDriver(), player);
    EXPECT_FALSE(getIn->activeSelf()) << "no get-in prompt while seated";
    EXPECT_EQ(events, (std::vector<std::string>{"seated:Saloon"}));
    StepFrames(20);
    EXPECT_EQ(driver->currentVehicle(), car) << "stays seated while the request holds";

    DrivingInput::driving = false;
    StepFrames(1);
    EXPECT_EQ(driver->currentVehicle(), nullptr);
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_TRUE(player->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(player->GetComponent<Rigidbody>()->enabled());
    EXPECT_FALSE(car->playerControlled());
    EXPECT_EQ(events.back(), "left:Saloon");
    Vector3 p = player->transform()->position();
    EXPECT_LT(p.x, -1.2f) << "out on the driver's side";
    EXPECT_NEAR(p.y, 0, 0.05f) << "on the ground";
    // Time for the controller to find the ground again, which shows that the re-enabled body and
    // collider really carry the character.
    StepFrames(20);
    EXPECT_GT(player->GetComponent<ThirdPersonController>()->isGrounded(), 0);
}

TEST_F(VehicleDriverTest, GetsOutOnTheOtherSideWhenTheDoorSideIsWalledOff) {
    // Read as centre and full size, the wall covers x from -2.1 to -1.7, so the usual place beside
    // the door is blocked along the car's whole length.
    Box("wall", {-1.9f, 1.5f, 0}, {0.4f, 3, 12});
    DrivingInput::controlMode = ControlMode::touch;
    // GetIn works from the starting spot 8 units away, so it does not ask for nearness. The
    // request is raised before the next frame, which makes the later drop to false a real
    // withdrawal.
    ASSERT_TRUE(driver->GetIn(car));
    DrivingInput::driving = true;
    StepFrames(2);
    DrivingInput::driving = false;
    StepFrames(1);
    ASSERT_EQ(driver->currentVehicle(), nullptr);
    EXPECT_GT(player->transform()->position().x, 1.2f) << "out on the free side";
    // The sphere covers heights 0.61 to 1.19 above the feet. It can find the character's own
    // capsule, hence the comparison with player, and it ignores triggers because the car's get-in
    // zone reaches around this spot.
    for (Collider* c : Physics::OverlapSphere(player->transform()->position() + Vector3{0, 0.9f, 0}, 0.29f,
                                              Physics::AllLayers, QueryTriggerInteraction::Ignore))
        EXPECT_EQ(c->gameObject(), player) << "stands clear of " << c->gameObject()->name;
}

TEST_F(VehicleDriverTest, BoxedInOnEverySideTheDriverClimbsOutOnTheRoof) {
    Box("left", {-1.75f, 1.5f, 0}, {0.2f, 3, 14});
    Box("right", {1.75f, 1.5f, 0}, {0.2f, 3, 14});
    Box("back", {0, 1.5f, -3.2f}, {4, 3, 0.2f});
    Box("front", {0, 1.5f, 3.2f}, {4, 3, 0.2f});
    ASSERT_TRUE(driver->GetIn(car));
    // No frame is stepped between getting in and out, so the height checked below is where GetOut
    // itself placed the character, before gravity acts.
    ASSERT_TRUE(driver->GetOut());
    EXPECT_GT(player->transform()->position().y, 1.2f) << "stands on the roof, not inside a wall";
}

// A request made too early is not lost: it stays up through ten frames with no car in reach and
// takes effect during the three frames that Put steps.
TEST_F(VehicleDriverTest, RequestRaisedAwayFromAVehicleSeatsOnReachingOne) {
    DrivingInput::controlMode = ControlMode::touch;
    DrivingInput::driving = true;
    StepFrames(10);
    EXPECT_EQ(driver->currentVehicle(), nullptr);
    Put({-1.6f, 0.02f, 0.1f});
    EXPECT_EQ(driver->currentVehicle(), car);
}

TEST_F(VehicleDriverTest, SimpleModeIgnoresTheRequestAndTogglesWithItsKey) {
    DrivingInput::controlMode = ControlMode::simple;
    Put({-1.6f, 0.02f, 0.1f});
    DrivingInput::driving = true;
    StepFrames(5);
    EXPECT_EQ(driver->currentVehicle(), nullptr);
    TapKey(KeyCode::G);
    // TapKey queues the release after its own frame, so this extra frame lets the input system see
    // it. The second tap then counts as a new press.
    StepFrames(1);
    EXPECT_EQ(driver->currentVehicle(), car);
    TapKey(KeyCode::G);
    StepFrames(1);
    EXPECT_EQ(driver->currentVehicle(), nullptr);
    // Comparing the whole list also proves that each tap acted once. The request stayed true
    // throughout and did not stop the second tap from letting the character out.
    EXPECT_EQ(events, (std::vector<std::string>{"seated:Saloon", "left:Saloon"}));
}

// Once another character sits in the car, standing at its door no longer makes it the near
// vehicle, and a direct GetIn is refused with false.
TEST_F(VehicleDriverTest, ATakenVehicleIsNotOffered) {
    GameObject* other = Character({-1.6f, 0.02f, -0.8f});
    StepFrames(3);
    ASSERT_TRUE(other->GetComponent<VehicleDriver>()->GetIn(car));
    Put({-1.6f, 0.02f, 0.1f});
    EXPECT_EQ(driver->nearVehicle(), nullptr);
    EXPECT_FALSE(driver->GetIn(car));
}

}  // namespace
}  // namespace nh
