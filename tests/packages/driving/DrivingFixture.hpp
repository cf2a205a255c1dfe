#pragma once
#include <algorithm>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "packages/character/ThirdPersonController.hpp"
#include "packages/driving/BikeController.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/VehicleDriver.hpp"
#include "packages/driving/VehicleRig.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

// A real engine with one physics step per frame and the bus at rest, plus builders for
// ground, walls, vehicles and a walking character.
class DrivingFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;
        DrivingInput::Reset();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        DrivingInput::Reset();
    }

    GameObject* Box(const std::string& name, const Vector3& centre, const Vector3& size) {
        GameObject* go = Make(name);
        go->transform()->SetPosition(centre);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // A flat road of `length` metres along +z from z = -20, top at y = 0.
    GameObject* Road(float length = 400, float width = 40) {
        return Box("road", {0, -0.5f, length * 0.5f - 20}, {width, 1, length});
    }
    CarController* Car(const Vector3& at, const CarTuning& tuning = CarTuning::Saloon()) {
        GameObject* go = Make(tuning.name);
        go->transform()->SetPosition(at);
        return VehicleRig::BuildCar(*go, tuning);
    }
    BikeController* Bike(const Vector3& at) {
        GameObject* go = Make("Bike");
        go->transform()->SetPosition(at);
        return VehicleRig::BuildBike(*go);
    }
    // A character with its feet at `at`: capsule, body, walking and the driver.
    GameObject* Character(const Vector3& at) {
        GameObject* go = Make("Player");
        go->tag = "Player";
        go->transform()->SetPosition(at);
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->radius = 0.3f;
        cap->height = 1.8f;
        cap->center = {0, 0.9f, 0};
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = 70;
        go->AddComponent<ThirdPersonController>();
        go->AddComponent<VehicleDriver>();
        return go;
    }
    static float Upright(Transform* t) { return Vector3::Dot(t->up(), Vector3::up()); }

    // A car of `tuning` accelerates through its gears, reaches a brisk pace and crosses a kerb
    // on its wheels.
    void ExpectDrivesOverAKerb(const CarTuning& tuning) {
        Road();
        Box("kerb", {0, 0.08f, 30}, {40, 0.16f, 0.5f});
        CarController* car = Car({0, 0.05f, 0}, tuning);
        StepFrames(50);
        DrivingInput::controlMode = ControlMode::touch;
        car->SetPlayerControlled(true);
        DrivingInput::accelFwd = 1;
        int topGear = 0;
        float minUp = 1;
        for (int i = 0; i < 400; ++i) {
            StepFrames(1);
            topGear = std::max(topGear, car->gear());
            minUp = std::min(minUp, Upright(car->transform()));
            EXPECT_LE(car->engineRpm(), tuning.maxRpm);
        }
        EXPECT_GT(car->transform()->position().z, 40) << tuning.name << " crossed the kerb";
        EXPECT_GT(car->ForwardSpeed(), 60) << tuning.name;
        EXPECT_LE(car->ForwardSpeed(), tuning.topSpeed + 1) << tuning.name;
        EXPECT_GE(topGear, 2) << tuning.name << " changed up";
        EXPECT_GT(minUp, 0.9f) << tuning.name << " never rolled or reared";
        EXPECT_NEAR(car->transform()->position().x, 0, 1.0f) << tuning.name << " ran straight";
    }
};

}  // namespace nh::testing
