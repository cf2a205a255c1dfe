#include <array>
#include <cmath>

#include "content/models/ModelLibrary.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Template.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/combat/Blast2.hpp"
#include "game/player/ShakeObject.hpp"
#include "game/vehicles/TankCameraSmoothFollow.hpp"
#include "game/vehicles/TankController.hpp"
#include "game/vehicles/VehicleCamera.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/driving/VehicleDriver.hpp"
#include "tests/content/scenes/PlayerHands.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

// The shared mission loop is instantiated in the scene binary, not here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

namespace {

class GamePlay3TankTest : public PlayerHandsTest {
protected:
    float Heading(Transform* t) {
        Vector3 f = t->forward();
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
    // Walks on the movement keys, steered against the camera, until a vehicle's entry trigger
    // takes the player (or 20 s go by), then lets go of the keys.
    void WalkIntoTheEntryOf(Transform* door, Transform* cam) {
        for (int frame = 0; frame < 30 * 20 && !Driver()->nearVehicle(); ++frame) {
            Vector3 d = door->position() - Character()->transform()->position();
            Vector3 f = cam->forward(), r = cam->right();
            f.y = r.y = 0;
            const float ahead = Vector3::Dot(d, f.normalized()), across = Vector3::Dot(d, r.normalized());
            Key(KeyCode::W, ahead > 0.3f);
            Key(KeyCode::S, ahead < -0.3f);
            Key(KeyCode::D, across > 0.3f);
            Key(KeyCode::A, across < -0.3f);
            StepFrames(1);
        }
        for (KeyCode k : {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D}) Key(k, false);
        StepFrames(2);
    }
    // Drives the tank by its on-screen buttons through `points` (x, z), slowing for the turns.
    void DriveThrough(TankController* tank, std::initializer_list<Vector2> points) {
        Transform* t = tank->transform();
        for (Vector2 p : points) {
            int frame = 0;
            for (; frame < 30 * 60; ++frame) {
                const Vector3 at = t->position();
                const float dx = p.x - at.x, dz = p.y - at.z;
                if (std::hypot(dx, dz) < 4) break;
                const float turn = Mathf::DeltaAngle(Heading(t), std::atan2(dx, dz) * Mathf::Rad2Deg);
                Finger(2, "TankSteerLeft", turn < -3);
                Finger(3, "TankSteerRight", turn > 3);
                const float speed = tank->body()->velocity().magnitude();
                Finger(1, "TankThrottle", std::fabs(turn) < 40 && speed < 7);
                StepFrames(1);
            }
            ASSERT_LT(frame, 30 * 60) << "never reached (" << p.x << ", " << p.y << ") from " << t->position().x << ", "
                                      << t->position().z;
        }
        Finger(1, "TankThrottle", false);
        Finger(2, "TankSteerLeft", false);
        Finger(3, "TankSteerRight", false);
    }

};

}  // namespace

// A player's go in the tank: walk up to it in the base, tap GET IN, drive it out of the gate on
// its own buttons, look through the gunner's view and back, fire at a police car parked on the
// road outside until it is wrecked, and tap GET OUT.
TEST_F(GamePlay3TankTest, BoardTheTankDriveOutOfTheBaseWreckAPoliceCarAndGetOut) {
    Load();
    AdvanceTo(0.5);
    DismissLanding();
    GameObject* tankObject = GameObject::Find("Tank");
    ASSERT_NE(tankObject, nullptr);
    auto* tank = tankObject->GetComponent<TankController>();
    ASSERT_NE(tank, nullptr);
    GameObject* rig = gm().CamersScript.get();
    auto* views = rig->GetComponent<VehicleCamera>();
    auto* follow = rig->GetComponent<TankCameraSmoothFollow>();
    ASSERT_TRUE(views && follow);

    // A few steps from the tank's side (the trip across town is the route tests' business).
    const Vector3 side = tankObject->transform()->TransformPoint({-7, 0, 0});
    Character()->transform()->SetPosition({side.x, side.y + 0.1f, side.z});
    Physics::SyncTransforms();
    StepFrames(10);
    Transform* cam = rig->transform();
    WalkIntoTheEntryOf(tank->door.get(), cam);
    ASSERT_EQ(Driver()->nearVehicle(), tank) << "walked into the tank's entry trigger";
    Tap("GetInVehicle");
    StepFrames(3);
    ASSERT_EQ(Driver()->currentVehicle(), tank);
    EXPECT_TRUE(Hud("TankControls")->activeInHierarchy());
    EXPECT_FALSE(Hud("DrivingControls")->activeInHierarchy()) << "the car's pedals are not the tank's";
    AdvanceFor(2.1, true);
    EXPECT_EQ(gm().activePlayer.get(), tankObject);
    StepFrames(2);
    EXPECT_TRUE(follow->enabled()) << "the tank's own chase camera";
    EXPECT_EQ(follow->target.get(), tankObject->transform());

    // A police car parked on the road beyond the gate, where the tank will face it.
    Ref<GameObject> police = Instantiate(ModelLibrary::PoliceCar(), {-375, 0.3f, 62}, Quaternion::Euler(0, 90, 0));
    Ref<Blast2> blast = police->GetComponent<Blast2>();
    ASSERT_TRUE(blast);
    const Vector3 target = police->transform()->position();
    // The wreck is removed with its explosion: gone counts as wrecked.
    auto wrecked = [&] { return !blast || blast->wrecked(); };

    const Vector3 start = tankObject->transform()->position();
    ASSERT_NO_FATAL_FAILURE(DriveThrough(tank, {{-388, 158}, {-375, 126}, {-375, 100}}));
    EXPECT_LT(tankObject->transform()->position().z, 112) << "out through the gate";
    EXPECT_GT(Vector3::Distance(start, tankObject->transform()->position()), 100);
    // The chase camera rode behind it.
    const Vector3 back = cam->position() - tankObject->transform()->position();
    EXPECT_LT(Vector3::Dot(back, tankObject->transform()->forward()), 0);
    EXPECT_LT(back.magnitude(), 20);

    // Brakes: a short touch of reverse brings it to a stand.
    for (int i = 0; i < 30 * 6 && tank->body()->velocity().magnitude() > 0.5f; ++i) {
        Finger(4, "TankReverse", Vector3::Dot(tank->body()->velocity(), tankObject->transform()->forward()) > 0.3f);
        StepFrames(1);
    }
    Finger(4, "TankReverse", false);
    StepFrames(10);

    // The gunner's view and back to the chase.
    Tap("TankCamera");
    EXPECT_EQ(views->Switch, 1);
    EXPECT_FALSE(follow->enabled());
    Transform* gunner = views->cameraSwitchView.empty() ? nullptr : views->cameraSwitchView[0].get();
    ASSERT_NE(gunner, nullptr);
    EXPECT_LT(Vector3::Distance(cam->position(), gunner->position()), 0.5f);
    Tap("TankCamera");
    Tap("TankCamera");
    EXPECT_EQ(views->Switch, 0);
    EXPECT_TRUE(follow->enabled());

    // Fire until the police car goes (each shot waits out the gun's reload).
    int shots = 0;
    for (int attempt = 0; attempt < 4 && !wrecked(); ++attempt) {
        // Turned onto the car.
        for (int i = 0; i < 30 * 4; ++i) {
            Vector3 d = target - tankObject->transform()->position();
            const float turn = Mathf::DeltaAngle(Heading(tankObject->transform()), std::atan2(d.x, d.z) * Mathf::Rad2Deg);
            Finger(2, "TankSteerLeft", turn < -1);
            Finger(3, "TankSteerRight", turn > 1);
            if (std::fabs(turn) <= 1) break;
            StepFrames(1);
        }
        Finger(2, "TankSteerLeft", false);
        Finger(3, "TankSteerRight", false);
        GameObject* before = tank->lastMissile();
        Tap("TankFireMissile");
        if (tank->lastMissile() && tank->lastMissile() != before) {
            ++shots;
            EXPECT_GT(rig->GetComponent<ShakeObject>()->shakeAmount, 0.1f) << "the shot shakes the camera";
        }
        StepUntil([&] { return wrecked(); }, 30 * 2);
        if (!wrecked()) AdvanceFor(4.2, true);
    }
    EXPECT_GE(shots, 1);
    EXPECT_TRUE(wrecked()) << "the missile wrecked the police car";
    AdvanceFor(1, true);

    Tap("TankGetOut");
    StepFrames(4);
    EXPECT_EQ(Driver()->currentVehicle(), nullptr);
    EXPECT_EQ(gm().activePlayer.get(), Character());
    EXPECT_FALSE(Hud("TankControls")->activeInHierarchy());
    EXPECT_FALSE(follow->enabled()) << "the on-foot camera is back";
    Vector3 beside = Character()->transform()->position() - tankObject->transform()->position();
    beside.y = 0;
    EXPECT_LT(beside.magnitude(), 6.0f);
}

}  // namespace nh::testing

namespace nh::testing {

// The driving camera of a car: the saloon at the kerb boarded with G, chased from behind at
// the camera's distance from its aim point, its fixed views cycled with C, the on-foot camera
// back once out.
TEST_F(GamePlay3TankTest, TheCarsDrivingCameraChasesAndCyclesItsViewsByTheKeys) {
    Load();
    AdvanceTo(0.5);
    DismissLanding();
    GameObject* saloon = GameObject::Find("ParkedSaloon");
    ASSERT_NE(saloon, nullptr);
    auto* car = saloon->GetComponent<VehicleController>();
    GameObject* rig = gm().CamersScript.get();
    auto* views = rig->GetComponent<VehicleCamera>();
    auto* walk = rig->GetComponent<PlayerCamera>();
    Transform* cam = rig->transform();
    WalkIntoTheEntryOf(car->door.get(), cam);
    ASSERT_EQ(Driver()->nearVehicle(), car);
    TapKey(KeyCode::G, 2);
    StepFrames(2);
    ASSERT_EQ(Driver()->currentVehicle(), car);
    AdvanceFor(2.1, true);
    StepFrames(30);
    EXPECT_FALSE(walk->enabled()) << "the driving camera has the view";
    EXPECT_EQ(views->target.get(), saloon->transform());
    const Vector3 aim = saloon->transform()->position() + Vector3{0, views->height, 0};
    EXPECT_NEAR(Vector3::Distance(cam->position(), aim), views->distance, 0.3f) << "open street: nothing pulls it in";
    EXPECT_LT(Vector3::Dot(cam->position() - aim, saloon->transform()->forward()), -views->distance * 0.8f);

    // C: the first fixed view, then the second, then the chase again.
    ASSERT_GE(views->cameraSwitchView.size(), 2u);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        TapKey(KeyCode::C, 1);
        StepFrames(2);
        seen.push_back(views->Switch);
        if (i == 0) {
            EXPECT_LT(Vector3::Distance(cam->position(), views->cameraSwitchView[0]->position()), 0.05f);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));

    AdvanceFor(1.2, true);  // past the 3 s between get-in and get-out
    TapKey(KeyCode::G, 2);
    StepFrames(4);
    EXPECT_EQ(Driver()->currentVehicle(), nullptr);
    EXPECT_TRUE(walk->enabled()) << "the on-foot camera is back";
    EXPECT_EQ(views->target.get(), nullptr);
}

}  // namespace nh::testing
