#include <cmath>

#include "content/city/CityLayout.hpp"
#include "content/scenes/GamePlay3Heli.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/combat/Blast.hpp"
#include "game/player/CameraSmoothFollow.hpp"
#include "game/player/GameControl.hpp"
#include "game/vehicles/HeliController.hpp"
#include "game/vehicles/HeliWeapons.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/driving/VehicleDriver.hpp"
#include "tests/content/scenes/PlayDriver.hpp"
#include "tests/content/scenes/PlayerHands.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

// The shared mission loop is instantiated in the scene binary, not here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

namespace {

class GamePlay3HeliTest : public PlayerHandsTest {
protected:
    void FlightKeys(bool fwd, bool back, bool left, bool right, bool up, bool down) {
        Key(KeyCode::W, fwd);
        Key(KeyCode::S, back);
        Key(KeyCode::A, left);
        Key(KeyCode::D, right);
        Key(KeyCode::Space, up);
        Key(KeyCode::LeftShift, down);
    }

    Transform* HeliT() { return heli_->transform(); }
    Rigidbody* HeliBody() { return heli_->GetComponent<Rigidbody>(); }
    // Degrees to turn right to face `to`.
    float HeadingError(const Vector3& to) {
        Vector3 d = to - HeliT()->position(), f = HeliT()->forward();
        return Mathf::DeltaAngle(std::atan2(f.x, f.z) * Mathf::Rad2Deg,
                                 std::atan2(d.x, d.z) * Mathf::Rad2Deg);
    }
    // One frame of a pilot on the keys: turn toward `to`, close to `stopAt` metres of it, hold
    // `height`. `fine`: small turns by taps, for aiming. Returns the flat distance left.
    float Pilot(const Vector3& to, float height, float stopAt, bool fine = false) {
        Vector3 d = to - HeliT()->position();
        d.y = 0;
        const float dist = d.magnitude(), err = HeadingError(to);
        Vector3 f = HeliT()->forward();
        f.y = 0;
        const float ahead = Vector3::Dot(HeliBody()->velocity(), f.normalized());
        const float brakeAt = stopAt + std::max(0.0f, ahead) * 1.3f;
        const float band = fine ? 0.6f : 6;
        const bool tap = !fine || (frame_++ % 3 == 0);
        const float y = HeliT()->position().y, vy = HeliBody()->velocity().y;
        FlightKeys(std::fabs(err) < 30 && dist > brakeAt, ahead > 0.8f && dist < brakeAt, tap && err < -band,
                   tap && err > band, y < height - 0.7f && vy<4, y> height + 0.7f && vy > -2.5f);
        StepFrames(1);
        return dist;
    }

    Ref<GameObject> heli_;
    int frame_ = 0;
};

}  // namespace

// A player's first flight: walk to the helicopter on the quay, tap GET IN, lift off on the LIFT
// button, fly west over the river on the keys, fire the gun and the rockets at the car parked
// on the far quay until it goes up, land on the DESCEND button and tap GET OUT (asked in the
// air, getting out waits for the ground).
TEST_F(GamePlay3HeliTest, WalkToTheHelicopterFlyOverTheRiverRocketACarLandAndGetOut) {
    Load();
    AdvanceTo(0.5);
    DismissLanding();
    Character();
    heli_ = GameObject::Find("Helicopter");
    ASSERT_TRUE(heli_);
    auto* seat = heli_->GetComponent<VehicleController>();
    auto* flight = heli_->GetComponent<HeliController>();
    auto* weapons = heli_->GetComponentInChildren<HeliWeapons>();
    ASSERT_TRUE(seat && flight && weapons);
    Ref<GameObject> car = GameObject::Find("QuayParkedCar");
    ASSERT_TRUE(car);
    const Vector3 carAt = car->transform()->position();
    const float padY = HeliT()->position().y;
    EXPECT_FALSE(flight->EnableControls) << "parked, nobody at the controls";

    // On foot down the avenue to the quay.
    PlayDriver walker([this](const InputEvent& e) { Inject(e); }, [this] { StepFrames(1); },
                      [this] { return engine().System<NavSystem>().navMesh(); });
    // Stops where the get-in prompt comes up.
    walker.WalkTo(Character()->transform(), seat->door->position(), 1.2f, 240, frameTime,
                  [&] { return Driver()->nearVehicle() == seat; });
    StepFrames(2);
    ASSERT_EQ(Driver()->nearVehicle(), seat) << "walked to the helicopter";
    GameObject* prompt = Hud("GetInVehicle");
    ASSERT_TRUE(prompt && prompt->activeInHierarchy()) << "the get-in prompt";
    Tap(prompt);
    StepFrames(3);
    ASSERT_EQ(Driver()->currentVehicle(), seat) << "seated";
    EXPECT_TRUE(Hud("HeliControls")->activeInHierarchy());
    EXPECT_FALSE(Hud("DrivingControls")->activeInHierarchy()) << "the helicopter's controls, not a car's";
    AdvanceFor(2.1, true);
    EXPECT_EQ(gm().activePlayer.get(), heli_.get()) << "the helicopter is in control two seconds later";
    EXPECT_TRUE(flight->EnableControls);
    CameraSmoothFollow* chase = nullptr;
    for (auto* c : gm().CamersScript->GetComponents<CameraSmoothFollow>())
        if (c->target && c->target->gameObject()->name == "HeliCameraMount")
            chase = c;
    ASSERT_NE(chase, nullptr);
    EXPECT_TRUE(chase->enabled()) << "the chase camera follows";

    // Lift off on the on-screen LIFT button.
    Finger(1, Hud("HeliLift"), true);
    ASSERT_TRUE(StepUntil([&] { return HeliT()->position().y > padY + 15; }, 30 * 10)) << "climbed";
    Finger(1, Hud("HeliLift"), false);
    EXPECT_TRUE(flight->airborne());
    EXPECT_GT(flight->GetEngineForceValue(), 0.8f);
    const Vector3 camTo = HeliT()->position() - gm().CamersScript->transform()->position();
    EXPECT_LT(camTo.magnitude(), 25) << "the camera kept up";
    EXPECT_GT(Vector3::Dot(camTo.normalized(), HeliT()->forward()), 0.5f) << "from behind";

    // West along the quay and over the river, on the keys.
    const Vector3 river{(CityLayout::kRiverMinX + CityLayout::kRiverMaxX) * 0.5f, 0, GamePlay3Heli::kPadZ};
    for (int f = 0; f < 30 * 90 && Pilot(river, padY + 25, 0) > 10; ++f) {
    }
    EXPECT_LT(std::fabs(HeliT()->position().x - river.x), 15) << "over the river";
    float topSpeed = 0;
    // Then to 40 m short of the car, 6 m up, nose on it.
    const Vector3 hold = carAt + Vector3{40, 0, 0};
    for (int f = 0; f < 30 * 60; ++f) {
        topSpeed = std::max(topSpeed, HeliBody()->velocity().magnitude());
        if (Pilot(hold, carAt.y + 6, 1) < 3 && HeliBody()->velocity().magnitude() < 1.5f)
            break;
    }
    EXPECT_LT(HeliT()->position().x, CityLayout::kRiverMinX) << "across the river";
    EXPECT_LE(topSpeed, flight->MaxSpeed + 0.5f);
    for (int f = 0; f < 30 * 4; ++f) Pilot(carAt, carAt.y + 6, 1000, true);  // settle and aim
    EXPECT_LT(std::fabs(HeadingError(carAt)), 2.0f);

    // A burst from the gun (Ctrl), then the rockets on the on-screen button until the car goes.
    const int bullets = weapons->Bullets;
    Key(KeyCode::LeftControl, true);
    for (int f = 0; f < 15; ++f) Pilot(carAt, carAt.y + 6, 1000, true);
    Key(KeyCode::LeftControl, false);
    EXPECT_LT(weapons->Bullets, bullets) << "the gun fired";
    const int rockets = weapons->Rockets;
    Finger(2, Hud("HeliRockets"), true);
    for (int f = 0; f < 30 * 6 && car; ++f) Pilot(carAt, carAt.y + 6, 1000, true);
    Finger(2, Hud("HeliRockets"), false);
    EXPECT_LT(weapons->Rockets, rockets) << "rockets fired";
    EXPECT_FALSE(car) << "the parked car was wrecked";

    // GET OUT in the air waits for the ground; G takes the request back.
    Tap(Hud("HeliGetOut"));
    for (int f = 0; f < 10; ++f) Pilot(carAt, carAt.y + 6, 1000, true);
    EXPECT_EQ(Driver()->currentVehicle(), seat) << "nobody gets out in the air";
    EXPECT_TRUE(Hud("HeliLandFirst")->activeInHierarchy()) << "told to land first";
    for (int f = 0; f < 100; ++f) Pilot(carAt, carAt.y + 6, 1000, true);  // past the 3 s between requests
    Key(KeyCode::G, true);
    StepFrames(2);
    Key(KeyCode::G, false);
    StepFrames(2);
    EXPECT_FALSE(Hud("HeliLandFirst")->activeInHierarchy()) << "staying in";

    // Down on the DESCEND button, in pulses, onto the quay.
    FlightKeys(false, false, false, false, false, false);
    for (int f = 0; f < 30 * 30 && !flight->grounded(); ++f) {
        Finger(3, Hud("HeliDescend"), HeliBody()->velocity().y > -2.5f);
        StepFrames(1);
    }
    Finger(3, Hud("HeliDescend"), false);
    ASSERT_TRUE(flight->grounded()) << "landed";
    EXPECT_EQ(Driver()->currentVehicle(), seat) << "still in: the request was taken back";
    AdvanceFor(3.1, true);
    EXPECT_LT(HeliBody()->velocity().magnitude(), 0.5f) << "at rest";

    Tap(Hud("HeliGetOut"));
    StepFrames(4);
    EXPECT_EQ(Driver()->currentVehicle(), nullptr) << "out of the helicopter";
    EXPECT_EQ(gm().activePlayer.get(), Character());
    EXPECT_FALSE(Hud("HeliControls")->activeInHierarchy());
    EXPECT_FALSE(chase->enabled());
    EXPECT_FALSE(flight->EnableControls);
    Vector3 beside = Character()->transform()->position() - HeliT()->position();
    beside.y = 0;
    EXPECT_LT(beside.magnitude(), 6.0f) << "standing beside it";
    EXPECT_LT(HeliT()->position().x, CityLayout::kRiverMinX) << "on the far side";
}

}  // namespace nh::testing
