/*
 * Tests the component that plays a single clip on an object and its children, without a state
 * machine. Each test builds a marker with a ring below it, lets simulated time pass, and reads the
 * transforms the clip has moved.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class AnimationTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.05f;
    }
    static std::shared_ptr<AnimationClip> Pulse(bool loop) {
        auto c = std::make_shared<AnimationClip>("Pulse", 1.0f, loop);
        c->interpolation = KeyInterpolation::Linear;
        // The ring doubles by 0.5 s and shrinks back by 1 s, while the position keys raise the
        // marker itself from 0 to 1.
        c->AddScaleKey("Ring", 0, {1, 1, 1})
            .AddScaleKey("Ring", 0.5f, {2, 2, 2})
            .AddScaleKey("Ring", 1, {1, 1, 1});
        c->AddPositionKey("", 0, {0, 0, 0}).AddPositionKey("", 1, {0, 1, 0});
        return c;
    }
};

TEST_F(AnimationTest, PlaysItsDefaultClipWhenEnabledAndLoops) {
    GameObject* marker = Make("Warning");
    Transform* ring = Make("Ring", marker->transform())->transform();
    auto* anim = marker->AddComponent<Animation>(Pulse(true));
    EXPECT_TRUE(anim->isPlaying());
    AdvanceSeconds(0.5f);
    EXPECT_NEAR(ring->localScale().x, 2.0f, 1e-3f);
    EXPECT_NEAR(marker->transform()->localPosition().y, 0.5f, 1e-3f);
    // 1.5 s in all wraps to 0.5, the ring's largest size again.
    AdvanceSeconds(1.0f);
    EXPECT_NEAR(ring->localScale().x, 2.0f, 1e-3f);
    EXPECT_TRUE(anim->isPlaying());
    anim->Stop();
    AdvanceSeconds(0.25f);
    EXPECT_FALSE(anim->isPlaying());
    // Still running, the clip would be at 0.75 and the ring at 1.5.
    EXPECT_NEAR(ring->localScale().x, 2.0f, 1e-3f);  // stays where it stopped
}

TEST_F(AnimationTest, AClipPlayedOnceEndsAndPlayRestartsIt) {
    GameObject* marker = Make("Warning");
    Transform* ring = Make("Ring", marker->transform())->transform();
    auto* anim = marker->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->clip = Pulse(false);
    // Switching off and on enables the component again, now with a clip, which must not start by
    // itself.
    marker->SetActive(false);
    marker->SetActive(true);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->Play());
    AdvanceSeconds(0.95f);
    EXPECT_TRUE(anim->isPlaying());
    AdvanceSeconds(0.1f);
    EXPECT_FALSE(anim->isPlaying());
    // At 1.05 s the clip is over and its last pose stays.
    EXPECT_NEAR(ring->localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(marker->transform()->localPosition().y, 1.0f, 1e-3f);
    EXPECT_TRUE(anim->Play("Pulse"));
    // No frame has passed, so Play itself must apply the first pose.
    EXPECT_NEAR(marker->transform()->localPosition().y, 0.0f, 1e-3f);
    EXPECT_FALSE(anim->Play("Other"));
}

}  // namespace
}  // namespace nh
