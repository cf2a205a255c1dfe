#include "engine/input/VirtualInput.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "tests/packages/driving/DrivingFixture.hpp"

namespace nh {
namespace {

using testing::DrivingFixture;

class PlayerCameraTest : public DrivingFixture {
protected:
    void SetUp() override {
        DrivingFixture::SetUp();
        Road();
        player = Character({0, 0.02f, 0});
        GameObject* camObj = Make("Main Camera");
        camObj->tag = "MainCamera";
        cam = camObj->AddComponent<PlayerCamera>();
        cam->SetTarget(player->transform());
        cam->SetFollowBody(player->GetComponent<Rigidbody>());
        cam->yaw = 0;  // looking along +z: the camera stands at -z
    }
    Vector3 Pivot() const { return player->transform()->position() + Vector3::up() * cam->pivotHeight; }
    // The camera's clearance: not inside scenery, and nothing between it and the pivot.
    void ExpectClear(const char* when) {
        Vector3 p = cam->transform()->position();
        EXPECT_FALSE(Physics::CheckSphere(p, cam->collisionRadius * 0.9f, cam->obstacleMask, QueryTriggerInteraction::Ignore))
            << when << ": inside a wall at " << p.x << "," << p.y << "," << p.z;
        RaycastHit hit;
        bool blocked = Physics::Linecast(Pivot(), p, hit, cam->obstacleMask, QueryTriggerInteraction::Ignore) &&
                       hit.collider->gameObject() != player;
        EXPECT_FALSE(blocked) << when << ": behind " << (blocked ? hit.collider->gameObject()->name : "");
    }
    GameObject* player = nullptr;
    PlayerCamera* cam = nullptr;
};

TEST_F(PlayerCameraTest, NeverEndsInsideAWallBehindTheCharacter) {
    Box("wall", {0, 2, -1.5f}, {10, 4, 0.4f});
    StepFrames(1);
    ExpectClear("first frame");
    EXPECT_GT(cam->transform()->position().z, -1.3f + cam->collisionRadius * 0.9f) << "in front of the wall";
    // Sweep the orbit right round and up and down; every frame stays clear.
    DrivingInput::controlMode = ControlMode::touch;
    VirtualInput::SetAxisValue("Camera X", 3);
    VirtualInput::SetAxisValue("Camera Y", 0.4f);
    for (int i = 0; i < 150; ++i) {
        StepFrames(1);
        ExpectClear("orbiting");
        if (i == 60) VirtualInput::SetAxisValue("Camera Y", -0.8f);
    }
    VirtualInput::SetAxisZero("Camera X");
    VirtualInput::SetAxisZero("Camera Y");
}

// Backing into a wall met at five angles: the camera slides along it and rises over the head
// rather than coming nearer the head than its minimum, and stays clear of the wall.
TEST_F(PlayerCameraTest, BackingIntoAWallKeepsTheCameraItsMinimumFromTheHead) {
    DrivingInput::controlMode = ControlMode::touch;
    cam->autoFollowDelay = 1e6f;  // the orbit stays where the player put it
    for (float angle : {0.0f, 25.0f, 45.0f, 70.0f, -55.0f}) {
        player->GetComponent<Rigidbody>()->SetPosition({0, 0.02f, 0});
        player->GetComponent<Rigidbody>()->SetVelocity({});
        GameObject* wall = Box("wall", {0, 3, -2.0f}, {30, 6, 0.4f});
        wall->transform()->SetEulerAngles({0, angle, 0});
        cam->yaw = 0;
        cam->Snap();
        StepFrames(2);
        float nearest = 1e9f;
        VirtualInput::SetAxisValue("VerticalJoystick", -0.5f);  // walking backwards into it
        for (int i = 0; i < 150; ++i) {
            StepFrames(1);
            nearest = std::min(nearest, Vector3::Distance(cam->transform()->position(), Pivot()));
            ExpectClear("backing up");
        }
        VirtualInput::SetAxisZero("VerticalJoystick");
        EXPECT_GE(nearest, cam->minDistance * 0.9f) << angle << " degrees";
        EXPECT_GE(cam->currentDistance(), cam->minDistance) << angle << " degrees";
        EXPECT_FALSE(cam->targetHidden()) << "far enough to see the character";
        // Turning past the wall: the orbit swings on and the camera comes back out.
        VirtualInput::SetAxisValue("Camera X", 3);
        StepFrames(60);
        VirtualInput::SetAxisZero("Camera X");
        StepFrames(60);
        EXPECT_GT(cam->currentDistance(), 1.5f) << angle << " degrees: out again once it faces away";
        Destroy(wall);
        StepFrames(1);
    }
}

// Boxed in with no room to back off, the camera hides the character rather than show its
// inside; once the room is there again the character shows.
TEST_F(PlayerCameraTest, TheCharacterIsHiddenOnlyWhileTheCameraIsTooClose) {
    auto* body = player->AddComponent<MeshRenderer>();
    std::vector<GameObject*> box = {Box("back", {0, 1, -0.75f}, {3, 4, 0.3f}), Box("front", {0, 1, 0.75f}, {3, 4, 0.3f}),
                                    Box("left", {-0.75f, 1, 0}, {0.3f, 4, 3}), Box("right", {0.75f, 1, 0}, {0.3f, 4, 3}),
                                    Box("lid", {0, 2.3f, 0}, {3, 0.3f, 3})};
    StepFrames(3);
    EXPECT_LT(cam->currentDistance(), cam->fadeDistance);
    EXPECT_TRUE(cam->targetHidden());
    EXPECT_FALSE(body->enabled());
    for (GameObject* b : box) Destroy(b);
    StepFrames(40);
    EXPECT_FALSE(cam->targetHidden());
    EXPECT_TRUE(body->enabled());
}

TEST_F(PlayerCameraTest, BacksOutGentlyWhenTheViewClears) {
    GameObject* wall = Box("wall", {0, 2, -1.5f}, {10, 4, 0.4f});
    StepFrames(2);
    float close = cam->currentDistance();
    Destroy(wall);
    StepFrames(2);
    EXPECT_GT(cam->currentDistance(), close);
    EXPECT_LT(cam->currentDistance(), cam->distance) << "not in one jump";
    StepFrames(60);
    EXPECT_NEAR(cam->currentDistance(), cam->distance, 1e-3f);
    EXPECT_NEAR(cam->transform()->position().z, -cam->distance * std::cos(cam->pitch * Mathf::Deg2Rad), 0.05f);
}

TEST_F(PlayerCameraTest, LookInputFollowsTheControlMode) {
    StepFrames(2);
    float yaw = cam->yaw;
    DrivingInput::controlMode = ControlMode::simple;
    VirtualInput::SetAxisValue("Camera X", 2);
    StepFrames(3);
    EXPECT_FLOAT_EQ(cam->yaw, yaw) << "simple mode looks with the mouse only";
    DrivingInput::controlMode = ControlMode::touch;
    StepFrames(3);
    EXPECT_NEAR(cam->yaw, yaw + 3 * 2 * cam->touchSensitivity, 1e-3f);
    VirtualInput::SetAxisZero("Camera X");
}

TEST_F(PlayerCameraTest, ChasesTheVehicleWhileTheTargetIsSeated) {
    CarController* car = Car({6, 0.05f, 10});
    car->transform()->SetEulerAngles({0, 90, 0});
    StepFrames(20);
    EXPECT_FALSE(cam->chasing());
    ASSERT_TRUE(player->GetComponent<VehicleDriver>()->GetIn(car));
    StepFrames(100);
    EXPECT_TRUE(cam->chasing());
    Vector3 behind = car->transform()->position() - car->transform()->forward() * cam->chaseDistance;
    Vector3 p = cam->transform()->position();
    EXPECT_NEAR(p.x, behind.x, 0.6f);
    EXPECT_NEAR(p.z, behind.z, 0.6f);
    EXPECT_GT(Vector3::Dot(cam->transform()->forward(), car->transform()->forward()), 0.95f) << "looking the car's way";
}

}  // namespace
}  // namespace nh
