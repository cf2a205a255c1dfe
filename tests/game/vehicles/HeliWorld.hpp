#pragma once
// A helicopter built the way the scene builds one, small enough for a test: the root with its
// body, collider and flight model, the "HeliPivot", the visual "Body", and a flat ground.
#include "engine/core/Transform.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/GameLayers.hpp"
#include "game/vehicles/HeliController.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

class HeliWorld : public EngineFixture {
protected:
    static constexpr float kMax = 20000;
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = kDt;  // one physics step a frame
        GameObject* ground = Make("Ground");
        ground->layer = GameLayers::Concrete;
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
        heli = Make("Helicopter");
        heli->layer = GameLayers::Vehicles;
        Make("HeliPivot", heli->transform());
        body = Make("Body", heli->transform())->transform();
        auto* hull = heli->AddComponent<BoxCollider>();
        // Its bottom a little below the origin, as on the model: the probe starts above the ground.
        hull->center = {0, 0.85f, 0};
        hull->size = {2, 1.8f, 4};
        rb = heli->AddComponent<Rigidbody>();
        rb->mass = 1000;
        rb->useGravity = false;
        rb->angularDrag = 0;
        flight = heli->AddComponent<HeliController>();
        flight->copterBody = body;
        flight->MaxEngineForce = kMax;
        flight->Awake();  // again, with the tuning of the scene set
        flight->EnableControls = true;
    }
    void TearDown() override {
        for (const char* a : {"Up/Down", "Horizontal", "Vertical"}) VirtualInput::SetAxisZero(a);
        EngineFixture::TearDown();
    }
    // High in the air, still, with the engine at `engine`.
    void Aloft(float engine, float y = 50) {
        heli->transform()->SetPosition({0, y, 0});
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
        flight->CurEngineForce = engine;
    }

    GameObject* heli = nullptr;
    Transform* body = nullptr;
    Rigidbody* rb = nullptr;
    HeliController* flight = nullptr;
};

}  // namespace nh::testing
