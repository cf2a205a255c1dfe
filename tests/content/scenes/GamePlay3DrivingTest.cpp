#include <cmath>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/input/GamepadButton.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/player/GameControl.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/TagDetector.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/driving/VehicleDriver.hpp"
#include "tests/content/scenes/AutoplayMission.hpp"
#include "tests/content/scenes/PlayerHands.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

// The shared mission loop is instantiated in the scene binary, not here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

namespace {

class GamePlay3DrivingTest : public PlayerHandsTest {
protected:
    void LetGoOfEverything() {
        for (int k = 0; k < kKeyCodeCount; ++k) Key(KeyCode(k), false);
        for (auto [finger, name] : {std::pair{1, "Accelerate"}, {2, "SteerLeft"}, {3, "SteerRight"}, {4, "BrakeReverse"}})
            if (fingers_[size_t(finger)]) Finger(finger, Hud(name), false);
        StepFrames(2);
    }

    // Walks with the keys toward `target` until the driver stands in a vehicle's entry trigger.
    void WalkToAVehicle(const Vector3& target) {
        Transform* cam = gm().CamersScript->transform();
        for (int frame = 0; frame < 30 * 30 && !Driver()->nearVehicle(); ++frame) {
            Vector3 d = target - Character()->transform()->position();
            d.y = 0;
            Vector3 f = cam->forward(), r = cam->right();
            f.y = r.y = 0;
            const float ahead = Vector3::Dot(d, f.normalized()), side = Vector3::Dot(d, r.normalized());
            Key(KeyCode::W, ahead > 0.3f);
            Key(KeyCode::S, ahead < -0.3f);
            Key(KeyCode::D, side > 0.3f);
            Key(KeyCode::A, side < -0.3f);
            StepFrames(1);
        }
        LetGoOfEverything();
        ASSERT_NE(Driver()->nearVehicle(), nullptr) << "never reached a vehicle";
    }

    // Drives `metres` west along the kerb lane at about `kmh`, by the pedal and steering
    // buttons (`touch`) or the keys, then brakes to a stop.
    void DriveWest(VehicleController* car, float metres, float kmh, bool touch) {
        const Vector3 from = car->transform()->position();
        const float lane = from.z - 0.65f;  // the middle of the kerb lane, a little out from the parked line
        auto gas = [&](bool on) { touch ? Finger(1, Hud("Accelerate"), on) : Key(KeyCode::W, on); };
        auto left = [&](bool on) { touch ? Finger(2, Hud("SteerLeft"), on) : Key(KeyCode::A, on); };
        auto right = [&](bool on) { touch ? Finger(3, Hud("SteerRight"), on) : Key(KeyCode::D, on); };
        auto brake = [&](bool on) { touch ? Finger(4, Hud("BrakeReverse"), on) : Key(KeyCode::S, on); };
        float worst = 0;
        for (int frame = 0; frame < 30 * 60 && from.x - car->transform()->position().x < metres; ++frame) {
            const Vector3 p = car->transform()->position();
            // Heading west the car's right is +z: steer back toward the lane, damped by the heading.
            const float drift = (p.z - lane) * 0.3f + car->transform()->forward().z * 2.0f;
            gas(car->CurrentSpeed() < kmh);
            left(drift > 0.08f);
            right(drift < -0.08f);
            worst = std::max(worst, std::fabs(p.z - lane));
            StepFrames(1);
        }
        gas(false);
        left(false);
        right(false);
        EXPECT_GE(from.x - car->transform()->position().x, metres) << "did not get " << metres << " m down the road";
        EXPECT_LT(worst, 2.0f) << "kept to its lane";
        brake(true);
        ASSERT_TRUE(StepUntil([&] { return car->CurrentSpeed() < 1; }, 30 * 10));
        brake(false);
        StepFrames(2);
    }

};

}  // namespace

// A player's first drive: walk to the saloon at the kerb, tap GET IN, drive 200 m down the
// avenue on the on-screen pedal and steering, tap GET OUT; then the same with the keyboard.
TEST_F(GamePlay3DrivingTest, WalkToACarDriveTwoHundredMetresAndGetOutByTouchThenByKeyboard) {
    Load();
    AdvanceTo(0.5);
    DismissLanding();
    Character();
    GameObject* saloon = GameObject::Find("ParkedSaloon");
    ASSERT_NE(saloon, nullptr);
    GameObject* prompt = Hud("GetInVehicle");
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->activeInHierarchy()) << "no prompt away from vehicles";
    auto* car = saloon->GetComponent<VehicleController>();
    ASSERT_NE(car, nullptr);
    auto* panels = gm().gameUiController.get();

    for (bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "touch" : "keyboard");
        ASSERT_NO_FATAL_FAILURE(WalkToAVehicle(car->door->position()));
        ASSERT_EQ(Driver()->nearVehicle(), car);
        StepFrames(1);
        EXPECT_TRUE(prompt->activeInHierarchy()) << "the get-in prompt";
        if (touch) {
            Tap(prompt);
        } else {
            Key(KeyCode::G, true);
            StepFrames(2);
            Key(KeyCode::G, false);
        }
        StepFrames(3);
        ASSERT_EQ(Driver()->currentVehicle(), car);
        EXPECT_FALSE(panels->onFootPanelShown()) << "on-foot controls hidden while driving";
        EXPECT_TRUE(Hud("DrivingControls")->activeInHierarchy());
        AdvanceFor(2.1, true);
        EXPECT_EQ(gm().activePlayer.get(), saloon) << "the car is in control two seconds later";
        EXPECT_NE(saloon->GetComponent<TagDetector>(), nullptr);

        ASSERT_NO_FATAL_FAILURE(DriveWest(car, 200, 55, touch));
        AdvanceFor(1, true);  // well past the 3 s since getting in
        if (touch) {
            Tap(Hud("GetOut"));
        } else {
            Key(KeyCode::G, true);
            StepFrames(2);
            Key(KeyCode::G, false);
        }
        StepFrames(4);
        EXPECT_EQ(Driver()->currentVehicle(), nullptr) << "out of the car";
        EXPECT_EQ(gm().activePlayer.get(), Character());
        EXPECT_EQ(saloon->GetComponent<TagDetector>(), nullptr);
        EXPECT_TRUE(panels->onFootPanelShown());
        EXPECT_FALSE(Hud("DrivingControls")->activeInHierarchy());
        Vector3 beside = Character()->transform()->position() - saloon->transform()->position();
        beside.y = 0;
        EXPECT_LT(beside.magnitude(), 4.0f) << "standing beside the car";
        AdvanceFor(3.2, true);  // the shared timer lets the next entry through
    }

    // The pad's Y is kick and get-in both: beside the car it gets in and nobody kicks.
    auto* pc = Character()->GetComponent<PlayerController>();
    ASSERT_NE(pc, nullptr);
    ASSERT_NO_FATAL_FAILURE(WalkToAVehicle(car->door->position()));
    Inject(InputEvent::Make(InputEventType::GamepadAdded, 0, 5));
    StepFrames(1);
    Inject(InputEvent::Make(InputEventType::GamepadButtonDown, uint16_t(GamepadButton::Y), 5));
    StepFrames(2);
    EXPECT_FALSE(pc->actionInProcess) << "no kick beside a car";
    Inject(InputEvent::Make(InputEventType::GamepadButtonUp, uint16_t(GamepadButton::Y), 5));
    StepFrames(3);
    EXPECT_EQ(Driver()->currentVehicle(), car) << "the pad's Y got in";
}

}  // namespace nh::testing

namespace nh::testing {

// The missions whose last step is a place to reach, played to their wins by the game's own
// driver through injected input only: 1, the bodyguards shot and the briefcase walked into; 4,
// the yard cleared, the van got into and driven onto the pier (backed up it, as it faces away),
// which also asks the player out of it.
TEST_F(GamePlay3DrivingTest, TheBriefcaseAndTheVanDropOffAreWonByPlayingThem) {
    PlayerPrefs::SetInt(K::CurrentLevel, 1);
    Load();
    Character();
    auto step = [this](float dt) { engine().Step(dt); };
    // A try lost (the pier's edge is narrow) is played again after TRY AGAIN, as a player would.
    Autoplay* first = PlayWithAutoplay(1, step, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Won(1)) << first->Report();
    EXPECT_FALSE(Mission(1)->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 1);

    // The van's job next, as if picked from the chapters.
    PlayerPrefs::SetInt(K::CurrentLevel, 4);
    Autoplay* second = PlayWithAutoplay(4, step, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->Won(4)) << second->Report();
    EXPECT_EQ(Driver()->currentVehicle(), nullptr) << "the drop-off takes the player out";
    EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 2);
}

}  // namespace nh::testing
