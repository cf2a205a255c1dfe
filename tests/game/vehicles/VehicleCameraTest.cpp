#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/vehicles/VehicleCamera.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

namespace {

// A vehicle at (0, 0, 20) facing east with two fixed views, and the camera rig with its
// on-foot camera; one physics step a frame.
class VehicleCameraTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;
        vehicle = Make("Vehicle");
        vehicle->transform()->SetPositionAndRotation({0, 0, 20}, Quaternion::Euler(0, 90, 0));
        for (int i = 0; i < 2; ++i) {
            GameObject* v = Make(i == 0 ? "CameraViewHood" : "CameraViewHigh", vehicle->transform());
            v->transform()->SetLocalPosition(i == 0 ? Vector3{0, 1.7f, 0.4f} : Vector3{0, 6, -11});
            v->transform()->SetLocalEulerAngles(i == 0 ? Vector3{0, 0, 0} : Vector3{20, 0, 0});
            views.push_back(v->transform());
        }
        GameObject* rig = Make("Rig");
        walk = rig->AddComponent<PlayerCamera>();
        cam = rig->AddComponent<VehicleCamera>();
        cam->chaseCamera = walk;
    }
    void Follow(std::vector<Transform*> list) {
        cam->cameraSwitchView.clear();
        for (Transform* t : list) cam->cameraSwitchView.push_back(t);
        cam->target = vehicle->transform();
        StepFrames(1);
    }
    Vector3 Aim() const { return vehicle->transform()->position() + Vector3{0, cam->height, 0}; }
    Vector3 Pos() const { return cam->transform()->position(); }

    GameObject* vehicle = nullptr;
    std::vector<Transform*> views;
    PlayerCamera* walk = nullptr;
    VehicleCamera* cam = nullptr;
};

TEST_F(VehicleCameraTest, CKeyCyclesTheViewsAndWrapsToTheChase) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "no views" : "two views");
        Follow(empty ? std::vector<Transform*>{} : views);
        std::vector<int> seen;
        for (int i = 0; i < 4; ++i) {
            TapKey(KeyCode::C, 1);
            StepFrames(2);
            seen.push_back(cam->Switch);
        }
        EXPECT_EQ(seen, empty ? (std::vector<int>{0, 0, 0, 0}) : (std::vector<int>{1, 2, 0, 1}));
        cam->Switch = 0;
    }
}

TEST_F(VehicleCameraTest, AFixedViewTakesItsPlaceAtOnceAndEasesIntoItsTurn) {
    Follow(views);
    cam->Switch = 2;
    StepFrames(1);
    EXPECT_LT(Vector3::Distance(Pos(), views[1]->position()), 1e-4f);
    const float first = Quaternion::Angle(cam->transform()->rotation(), views[1]->rotation());
    EXPECT_GT(first, 1) << "the turn is eased, a tenth a step";
    StepFrames(100);
    EXPECT_LT(Quaternion::Angle(cam->transform()->rotation(), views[1]->rotation()), 0.5f);
    // The view moves with the vehicle; the camera sits on it.
    vehicle->transform()->SetPosition({5, 0, 30});
    StepFrames(1);
    EXPECT_LT(Vector3::Distance(Pos(), views[1]->position()), 1e-4f);
}

TEST_F(VehicleCameraTest, ChaseSettlesBehindAndAboveWithItsAnglesAndStaysDistanceFromTheAim) {
    Follow(views);
    // A wall straight behind the vehicle: the default mask (no layers) sees through it.
    GameObject* wall = Make("Wall");
    wall->transform()->SetPosition({-3, 2, 20});
    wall->AddComponent<BoxCollider>()->size = {0.4f, 10, 10};
    for (int i = 0; i < 120; ++i) {
        StepFrames(1);
        ASSERT_NEAR(Vector3::Distance(Pos(), Aim()), cam->distance, 1e-3f) << "step " << i;
    }
    const Vector3 e = cam->transform()->eulerAngles();
    EXPECT_NEAR(Mathf::DeltaAngle(e.y, 90), 0, 0.5f) << "heading of the vehicle";
    EXPECT_NEAR(Mathf::DeltaAngle(e.x, cam->Angle), 0, 0.5f) << "pitched Angle above it";
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_LT(Pos().x, -3) << "behind the wall";

    // With the wall's layer in the mask the line of sight pulls the camera in front of it.
    cam->lineOfSightMask = 1 << 0;
    StepFrames(1);
    EXPECT_GT(Pos().x, -3);
    EXPECT_LT(Vector3::Distance(Pos(), Aim()), cam->distance - 0.5f);
}

TEST_F(VehicleCameraTest, TheChaseTurnsTheShortWayWithDampedAngles) {
    Follow(views);
    StepFrames(150);
    vehicle->transform()->SetRotation(Quaternion::Euler(0, 350, 0));
    StepFrames(1);
    const float heading = cam->transform()->eulerAngles().y;
    // From 90 toward 350 the short way is down through 0, not up through 180.
    EXPECT_LT(heading, 90);
    EXPECT_LT(Mathf::DeltaAngle(heading, 350), -80) << "a damped step, not a jump";
    StepFrames(150);
    EXPECT_NEAR(Mathf::DeltaAngle(cam->transform()->eulerAngles().y, 350), 0, 0.5f);
}

TEST_F(VehicleCameraTest, TheOnFootCameraStandsAsideWhileAVehicleIsFollowed) {
    StepFrames(1);
    EXPECT_TRUE(walk->enabled());
    Follow(views);
    EXPECT_FALSE(walk->enabled());
    cam->Switch = 1;
    cam->target.reset();
    StepFrames(1);
    EXPECT_TRUE(walk->enabled()) << "back on foot";
    EXPECT_EQ(cam->Switch, 0) << "the next drive starts in the chase";
    // A vehicle with its own follow camera gives it the chase view, and takes it back for a fixed view.
    auto* own = Make("Own")->AddComponent<PlayerCamera>();
    own->SetEnabled(false);
    cam->ownChase = own;
    Follow(views);
    EXPECT_TRUE(own->enabled());
    const Vector3 before = Pos();
    TapKey(KeyCode::C, 1);
    StepFrames(1);
    EXPECT_FALSE(own->enabled());
    EXPECT_NE(Pos(), before);
}

}  // namespace

}  // namespace nh::testing
