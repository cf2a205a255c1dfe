#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/vehicles/HeliCopterRotator.hpp"
#include "game/vehicles/HeliPropeller.hpp"
#include "game/vehicles/HeliSounds.hpp"
#include "tests/game/vehicles/HeliWorld.hpp"

namespace nh::testing {

namespace {

class HeliPartsTest : public HeliWorld {};

// The engine sound follows the engine: silent and pitched 0.1 with the engine off, full and
// pitched 1.1 at its maximum.
TEST_F(HeliPartsTest, EngineSoundVolumeAndPitchFollowTheEngineForce) {
    GameObject* sound = Make("EngineSound", heli->transform());
    auto* audio = sound->AddComponent<AudioSource>();
    sound->AddComponent<HeliSounds>();
    flight->EnableControls = false;
    struct {
        float engine, volume, pitch;
    } cases[] = {{0, 0, 0.1f}, {0.5f, 0.5f, 0.6f}, {1, 1, 1.1f}};
    for (auto c : cases) {
        SCOPED_TRACE(c.engine);
        Aloft(c.engine * kMax);
        flight->SetEnabled(false);  // hold the engine where it was put
        StepFrames(1);
        EXPECT_NEAR(audio->volume, c.volume, 1e-4f);
        EXPECT_NEAR(audio->pitch, c.pitch, 1e-4f);
        flight->SetEnabled(true);
    }
}

// The blades turn at their fixed factor (300 degrees a second with the defaults), the main rotor
// about its y axis, the tail rotor about its x axis, whatever the engine does.
TEST_F(HeliPartsTest, BladesTurnAtAFixedRateAboutTheirRotorAxis) {
    for (auto type : {HeliPropeller::Type::MainRotor, HeliPropeller::Type::TailRotor}) {
        GameObject* rotor = Make("Rotor", body);
        GameObject* blades = Make("Blades", rotor->transform());
        auto* p = rotor->AddComponent<HeliPropeller>();
        p->RotorType = type;
        p->HeliBlades = blades;
        flight->EnableControls = false;  // spooling down
        Aloft(kMax);
        StepFrames(10);
        const Vector3 e = blades->transform()->localEulerAngles();
        const float turned = type == HeliPropeller::Type::MainRotor ? e.y : e.x;
        EXPECT_NEAR(turned, 300 * 10 * kDt, 0.05f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, type == HeliPropeller::Type::MainRotor ? e.x : e.y), 0, 0.05f);
        Destroy(rotor);
        StepFrames(1);
    }
}

// A wall in the main rotor's disc while flying kicks the helicopter into a yaw spin that dies
// away, and bleeds the engine for as long as the blades touch.
TEST_F(HeliPartsTest, ABladeStrikeSpinsTheHelicopterAndBleedsTheEngine) {
    GameObject* rotor = Make("BladeTrigger", heli->transform());
    rotor->transform()->SetLocalPosition({0, 2.7f, 0});
    auto* disc = rotor->AddComponent<SphereCollider>();
    disc->isTrigger = true;
    disc->radius = 2.6f;
    auto* p = rotor->AddComponent<HeliPropeller>();
    Aloft(kMax);
    VirtualInput::SetAxisValue("Up/Down", 0.5f);  // hold: the engine is not steered
    StepFrames(2);
    EXPECT_FALSE(p->hit());
    GameObject* wall = Make("Wall");
    wall->layer = GameLayers::Concrete;
    wall->transform()->SetPosition(heli->transform()->position() + Vector3{3.5f, 2.7f, 0});
    wall->AddComponent<BoxCollider>()->size = {2, 4, 6};
    StepFrames(3);
    EXPECT_TRUE(p->hit());
    EXPECT_GT(p->hitForce(), 0);
    EXPECT_LT(rb->angularVelocity().y, 0) << "spun by the strike";
    StepFrames(25);
    EXPECT_LT(flight->CurEngineForce, 0.78f * kMax) << "bled down to 75 % while touching";
    EXPECT_LE(p->hitForce(), 0) << "the kick is over after half a second";
    Destroy(wall);
    StepFrames(3);
    EXPECT_FALSE(p->hit());
}

// Decorative parts: a wheel at 3 turns a second, a gun mount at 0.2, the fans at 5.
TEST_F(HeliPartsTest, DecorativePartsSpinAtTheirRates) {
    auto* r = heli->AddComponent<HeliCopterRotator>();
    r->Wheel = Make("Wheel", heli->transform());
    r->gunRotate = Make("Gun", heli->transform());
    r->FrontRotator = Make("Front", heli->transform());
    r->BackRotator = Make("Back", heli->transform());
    r->isWheel = r->isGun = r->isFanRotater = true;
    r->SetEnabled(false);
    r->Spin(0.01f);
    EXPECT_NEAR(r->Wheel->transform()->localEulerAngles().x, 10.8f, 1e-3f);
    EXPECT_NEAR(r->gunRotate->transform()->localEulerAngles().y, 0.72f, 1e-3f);
    EXPECT_NEAR(r->FrontRotator->transform()->localEulerAngles().y, 18, 1e-3f);
    EXPECT_NEAR(r->BackRotator->transform()->localEulerAngles().x, 18, 1e-3f);
}

}  // namespace

}  // namespace nh::testing
