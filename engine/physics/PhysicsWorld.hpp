#pragma once
#include <memory>

#include "engine/core/EngineSystem.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

struct PhysicsWorldImpl;

// The rigid-body world, stepped once per fixed step after FixedUpdate. Each step: push
// transform and setting changes to the bodies, apply pending forces, drag and wheels,
// simulate, write poses back, then deliver trigger and collision callbacks worked out from
// the pairs in contact now and after the previous step.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the running engine, or null when there is none.
    static PhysicsWorld* Find();
    static PhysicsWorld& Get();

    int Order() const override { return -100; }
    void OnFixedStep(float dt) override;
    void OnAnimate(float dt) override;
    // The first query's and the first step's one-off work (the bodies synced, the ray scene
    // built, the pairs in contact found) is done with the load, behind its panel.
    void OnSceneLoaded() override;

    // Bodies that leave this box (world metres) are taken out of the simulation.
    Vector3 boundsMin{-50000, -5000, -50000};
    Vector3 boundsMax{50000, 50000, 50000};

    int bodyCount() const;
    int colliderCount() const;

    PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace nh
