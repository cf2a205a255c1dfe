/*
 * Runs particle systems through simulated time and checks how many particles live, where they move
 * and how they look. Each test sets the public fields first, then calls Play or Emit, then steps
 * the fixture's clock before reading the particles. Random variation is switched off where exact
 * counts or values matter.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class Particles : public testing::EngineFixture {
protected:
    // Hands back a stopped system by default, so a test can set its fields before the first
    // particle appears.
    ParticleSystem* MakeSystem(bool playOnAwake = false) {
        GameObject* go = Make("Effect");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;  // too late for Awake; stop what it started
        if (!playOnAwake) ps->Stop(true);
        return ps;
    }
};

TEST_F(Particles, RateEmitsPerSecondAndLifetimeRemovesThem) {
    ParticleSystem* ps = MakeSystem();
    ps->rateOverTime = 50;
    ps->startLifetime = 1;
    ps->variation = 0;
    ps->Play();
    // Half a second at 50 per second gives 25, and none has reached its lifetime of 1 s yet.
    AdvanceSeconds(0.5f);
    EXPECT_NEAR(ps->particleCount(), 25, 1);
    AdvanceSeconds(1.5f);  // steady state: rate times lifetime alive
    EXPECT_NEAR(ps->particleCount(), 50, 2);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);  // already alive ones finish
    // A little over one lifetime, so that even a particle born just before Stop has expired.
    AdvanceSeconds(1.05f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, BurstOneShotEndsAndLoopRepeats) {
    ParticleSystem* ps = MakeSystem();
    ps->rateOverTime = 0;
    ps->burstCount = 30;
    ps->duration = 1;
    ps->startLifetime = 0.5f;
    ps->variation = 0;
    ps->loop = false;
    ps->Play();
    StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 30);
    // Long enough to outlast both the 0.5 s lifetime and the 1 s duration; without looping the
    // system then stops by itself.
    AdvanceSeconds(1.2f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->loop = true;
    ps->Play();
    StepFrames(1);
    // The first burst died at 0.5 s, so the 30 counted here belong to the second cycle alone.
    AdvanceSeconds(1.0f);  // the next cycle bursts again
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Particles, EmitCapGravityAndPause) {
    ParticleSystem* ps = MakeSystem();
    ps->gameObject()->transform()->SetPosition({0, 10, 0});
    ps->maxParticles = 40;
    // No starting speed and no radius: every particle begins at the emitter and only gravity moves
    // it.
    ps->startSpeed = 0;
    ps->startLifetime = 10;
    ps->gravityModifier = 1;
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0;
    ps->Emit(100);  // works while stopped; capped
    EXPECT_EQ(ps->particleCount(), 40);
    AdvanceSeconds(1.0f);
    for (auto& p : ps->particles()) EXPECT_NEAR(p.position.y, 10 - 0.5f * 9.81f, 0.25f);  // falls ~4.9 m in 1 s

    Time::timeScale = 0;
    float y = ps->particles()[0].position.y;
    StepFrames(10);
    EXPECT_EQ(ps->particles()[0].position.y, y);
    // Put back before the next check, or the stopped clock would hold the particles still and the
    // disabled state would prove nothing.
    Time::timeScale = 1;

    ps->SetEnabled(false);  // a disabled system stands still
    StepFrames(5);
    EXPECT_EQ(ps->particles()[0].position.y, y);
}

TEST_F(Particles, ConeDirectionSizeAndColourOverLife) {
    ParticleSystem* ps = MakeSystem();
    ps->gameObject()->transform()->SetEulerAngles({-90, 0, 0});  // forward points up
    ps->shapeAngle = 10;
    ps->shapeRadius = 0;
    ps->startSpeed = 5;
    ps->variation = 0;
    ps->startSize = 1;
    ps->endSizeFactor = 3;
    ps->startColor = {1, 0, 0, 1};
    ps->endColor = {0, 0, 1, 0};
    ps->startLifetime = 2;
    ps->Emit(50);
    // For a unit vector y is the cosine of its angle from straight up, so this keeps each particle
    // within the 10 degree cone, with half a degree to spare.
    for (auto& p : ps->particles()) EXPECT_GT(p.velocity.normalized().y, std::cos(10.5f * Mathf::Deg2Rad));
    // Halfway through a 2 s life: size is midway between 1 and 3, and red and alpha midway between
    // 1 and 0.
    AdvanceSeconds(1.0f);
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(ps->SizeOf(p), 2.0f, 0.05f);
    EXPECT_NEAR(ps->ColorOf(p).r, 0.5f, 0.02f);
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.02f);
}

TEST_F(Particles, PlayOnAwakeStartsAndDestroyingIsSafe) {
    GameObject* go = Make("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    StepFrames(30);
    EXPECT_GT(ps->particleCount(), 0);
    Destroy(go);
    // The object goes while particles are still alive; the test passes if the following frames run
    // through. The pointer ps must not be used after this.
    StepFrames(2);
}

}  // namespace
}  // namespace nh
