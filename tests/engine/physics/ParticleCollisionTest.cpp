/*
 * Fires a straight jet of particles along +z at a wall and checks who is told of the hits and how
 * far the particles get. SetUp builds both objects, each with a ParticleHits recorder; a test then
 * advances one second and reads the recorders and FarthestZ. The second test differs only in the
 * layer mask.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class ParticleHits : public Behaviour {
public:
    std::vector<GameObject*> others;
    void OnParticleCollision(GameObject* other) override { others.push_back(other); }
};

class ParticleCollisionTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Physics::SyncTransforms();  // the physics world is up before the particles fly
        wall = Make("Wall");
        wall->layer = 5;
        wall->transform()->SetPosition({0, 0, 10});
        wall->AddComponent<BoxCollider>()->size = {6, 6, 0.5f};
        wallHits = wall->AddComponent<ParticleHits>();
        GameObject* go = Make("Jet");
        ps = go->AddComponent<ParticleSystem>();
        // With no spread, radius or variation the particles share one path, so a miss cannot come
        // from a stray direction.
        ps->shapeAngle = 0;
        ps->shapeRadius = 0;
        ps->startSpeed = 40;
        ps->startLifetime = 2;
        ps->variation = 0;
        ps->rateOverTime = 20;
        ps->collision = true;
        jetHits = go->AddComponent<ParticleHits>();
    }
    float FarthestZ() const {
        // Stays at -1 when no particle is alive, which would pass an upper bound but fail a lower
        // one.
        float z = -1;
        for (auto& p : ps->particles()) z = std::max(z, p.position.z);
        return z;
    }
    GameObject* wall = nullptr;
    ParticleSystem* ps = nullptr;
    ParticleHits *wallHits = nullptr, *jetHits = nullptr;
};

// Particles stop at a collider on their layers and both sides hear of it, naming each other.
TEST_F(ParticleCollisionTest, ParticlesStopAtAColliderAndBothSidesAreTold) {
    AdvanceSeconds(1);
    ASSERT_FALSE(wallHits->others.empty());
    EXPECT_EQ(wallHits->others.front(), ps->gameObject());
    ASSERT_FALSE(jetHits->others.empty());
    EXPECT_EQ(jetHits->others.front(), wall);
    EXPECT_LT(FarthestZ(), 10) << "none passes the wall";
}

// Layers left out of `collidesWith` are flown through without a word.
TEST_F(ParticleCollisionTest, LayersLeftOutAreFlownThrough) {
    // Clears bit 5 alone, the wall's layer, and leaves the other layers colliding.
    ps->collidesWith = ~(1 << 5);
    AdvanceSeconds(1);
    EXPECT_TRUE(wallHits->others.empty());
    EXPECT_TRUE(jetHits->others.empty());
    // The wall's far face is at 10.25, so 12 is well through it; at speed 40 a particle gets there
    // in 0.3 s.
    EXPECT_GT(FarthestZ(), 12);
}

}  // namespace
}  // namespace nh
