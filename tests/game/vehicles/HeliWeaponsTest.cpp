#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/vehicles/HeliWeapons.hpp"
#include "tests/game/vehicles/HeliWorld.hpp"

namespace nh::testing {

namespace {

// The helicopter hovering with its weapons on a child, the gun in the middle and the pods 1.35
// to each side, all looking down +z; a crate on the ground in front of each pod, 100 away.
class HeliWeaponsTest : public HeliWorld {
protected:
    void SetUp() override {
        HeliWorld::SetUp();
        frameTime = 0.01f;
        rb->isKinematic = true;
        Aloft(0.9f * kMax, 1);
        weapons = Make("Weapons", heli->transform())->AddComponent<HeliWeapons>();
        for (float x : {0.0f, 1.35f, -1.35f}) {
            GameObject* p = Make("Pivot", heli->transform());
            p->transform()->SetLocalPosition({x, 1, 0});
            p->AddComponent<AudioSource>()->playOnAwake = false;
            auto* ps = p->AddComponent<ParticleSystem>();
            ps->playOnAwake = false;
            ps->rateOverTime = 0;
            ps->startLifetime = 100;
            weapons->WeaponsPivot.push_back(p);
        }
        weapons->Bullets = 3;
        weapons->Rockets = 4;
        weapons->BulletReloadTime = 0.1f;
        weapons->RocketReloadTime = 0.5f;
        for (float x : {0.0f, 1.35f, -1.35f}) crates.push_back(Crate(x));
    }
    void TearDown() override {
        Input::system().axes().SetAxisValue("Fire1", 0);
        Input::system().axes().SetAxisValue("Fire2", 0);
        HeliWorld::TearDown();
    }
    Rigidbody* Crate(float x) {
        GameObject* c = Make("Crate");
        c->transform()->SetPosition({x, 2.0f + 0.5f, 101});
        c->AddComponent<BoxCollider>()->size = {1.0f, 3, 2};
        auto* body = c->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->mass = 10;
        return body;
    }
    int Flashes(int pivot) {
        return weapons->WeaponsPivot[size_t(pivot)]->GetComponent<ParticleSystem>()->particleCount();
    }
    bool Pushed(int crate) { return crates[size_t(crate)]->velocity().sqrMagnitude() > 1e-6f; }

    HeliWeapons* weapons = nullptr;
    std::vector<Rigidbody*> crates;
};

// Holding the gun fires once per reload time until the bullets are gone; the first shot pushes
// its crate after 0.012 s a metre (1.2 s at 100).
TEST_F(HeliWeaponsTest, HoldingTheGunFiresOncePerReloadUntilEmpty) {
    PressKey(KeyCode::LeftControl);  // "Fire1"
    StepFrames(1);
    const double shot = Time::timeAsDouble;
    EXPECT_EQ(weapons->Bullets, 2);
    EXPECT_EQ(Flashes(0), 1);
    StepFrames(9);
    EXPECT_EQ(weapons->Bullets, 2) << "not within the reload time";
    StepFrames(2);
    EXPECT_EQ(weapons->Bullets, 1);
    StepFrames(30);
    EXPECT_EQ(weapons->Bullets, 0);
    EXPECT_EQ(Flashes(0), 3);
    ReleaseKey(KeyCode::LeftControl);
    EXPECT_FALSE(Pushed(0));
    EXPECT_TRUE(StepUntil([&] { return Pushed(0); }, 200));
    EXPECT_NEAR(Time::timeAsDouble - shot, 100 * 0.012f, 0.02f);
    EXPECT_FALSE(Pushed(1)) << "a bullet has no blast";
}

// Only an axis at exactly 1 fires: 0.99 does nothing.
TEST_F(HeliWeaponsTest, OnlyAnAxisOfExactlyOneFires) {
    for (const char* axis : {"Fire1", "Fire2"}) {
        SCOPED_TRACE(axis);
        Input::system().axes().SetAxisValue(axis, 0.99f);
        StepFrames(3);
        EXPECT_EQ(weapons->Bullets, 3);
        EXPECT_EQ(weapons->Rockets, 4);
        Input::system().axes().SetAxisValue(axis, 0);
    }
    Input::system().axes().SetAxisValue("Fire2", 1);
    StepFrames(1);
    EXPECT_EQ(weapons->Rockets, 3);
}

// Rockets alternate, left pod first; a rocket pushes its crate only after its flight of 0.018 s
// a metre (1.8 s at 100), and its blast the crates round it.
TEST_F(HeliWeaponsTest, RocketsAlternateFromTheLeftAndHitAfterTheirFlightTime) {
    PressKey(KeyCode::LeftAlt);  // "Fire2"
    StepFrames(1);
    ReleaseKey(KeyCode::LeftAlt);
    const double fired = Time::timeAsDouble;
    EXPECT_EQ(Flashes(2), 1) << "the left pod";
    EXPECT_EQ(Flashes(1), 0);
    EXPECT_TRUE(weapons->rightRocketSide());
    StepFrames(60);
    PressKey(KeyCode::LeftAlt);
    StepFrames(1);
    ReleaseKey(KeyCode::LeftAlt);
    EXPECT_EQ(Flashes(1), 1) << "then the right";
    EXPECT_EQ(weapons->Rockets, 2);

    const float range = 100;  // from the pod to the crate's face
    EXPECT_TRUE(StepUntil([&] { return Time::timeAsDouble - fired >= range * 0.018f - 0.02f; }));
    EXPECT_FALSE(Pushed(2)) << "still on its way";
    EXPECT_TRUE(StepUntil([&] { return Pushed(2); }, 10));
    EXPECT_NEAR(Time::timeAsDouble - fired, range * 0.018f, 0.03f);
    EXPECT_TRUE(Pushed(1)) << "the blast reaches the crate beside it";
    EXPECT_EQ(weapons->shotsInFlight(), 1) << "the second rocket is later";
    EXPECT_TRUE(StepUntil([&] { return weapons->shotsInFlight() == 0; }, 100));
}

// With the flight controls off nothing fires, but the reload times still run out.
TEST_F(HeliWeaponsTest, ControlsOffFireNothingButReloadsRunDown) {
    PressKey(KeyCode::LeftAlt);
    StepFrames(1);
    EXPECT_EQ(weapons->Rockets, 3);
    EXPECT_GT(weapons->curRocketReload(), 0.4f);
    flight->EnableControls = false;
    PressKey(KeyCode::LeftControl);
    StepFrames(60);
    EXPECT_EQ(weapons->Rockets, 3);
    EXPECT_EQ(weapons->Bullets, 3);
    EXPECT_LE(weapons->curRocketReload(), 0);
    ReleaseKey(KeyCode::LeftAlt);
    ReleaseKey(KeyCode::LeftControl);
}

}  // namespace

}  // namespace nh::testing
