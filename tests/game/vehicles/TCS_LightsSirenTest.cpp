#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/render/Light.hpp"
#include "game/missions/GameManager.hpp"
#include "game/vehicles/TCS_LightsSiren.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

namespace {

class SirenTest : public EngineFixture {
protected:
    Light* MakeLight(float intensity) {
        auto* l = Make("Light")->AddComponent<Light>();
        l->intensity = intensity;
        return l;
    }
    TCS_LightsSiren* Siren(bool siren, bool flash) {
        auto* s = Make("Police")->AddComponent<TCS_LightsSiren>();
        s->sirenOn = siren;
        s->flashLightsOn = flash;
        s->lightGroup1 = {g1};
        s->lightGroup2 = {g2};
        s->headLights = {head};
        return s;
    }
    void SetUp() override {
        EngineFixture::SetUp();
        g1 = MakeLight(1);
        g2 = MakeLight(1);
        head = MakeLight(1);
    }
    Light *g1 = nullptr, *g2 = nullptr, *head = nullptr;
};

// -1 dims, 0 keeps, +1 brightens.
int Moved(float before, float after) { return after > before + 1e-6f ? 1 : (after < before - 1e-6f ? -1 : 0); }

TEST_F(SirenTest, TheGroupsFollowTheClockPattern) {
    struct Case {
        float t;
        bool siren, flash;
        int group1, group2, head;
    };
    const float dt = 0.01f;
    const Case cases[] = {
        {2.25f, true, false, +1, 0, -1},  // whole second even and the 20 Hz beat on a third: group 1 on
        {1.5f, true, false, -1, +1, -1},  // odd second: group 1 off, group 2 on the beat
        {2.0f, true, false, -1, -1, -1},  // even second off the beat: both off
        {4.0f, true, false, -1, -1, +1},  // the headlights flash once every 4 s
        {1.0f, false, true, +1, 0, 0},    // flashing: an even beat on a whole second: on
        {0.1f, false, true, 0, 0, 0},     // even beat not a 20th: unchanged
        {0.15f, false, true, -1, 0, 0},   // odd beat: off
        {2.25f, false, false, 0, 0, 0},   // both switches off: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        g1->intensity = g2->intensity = head->intensity = 1;
        TCS_LightsSiren* s = Siren(c.siren, c.flash);
        s->Step(c.t, dt);
        EXPECT_EQ(Moved(1, g1->intensity), c.group1);
        EXPECT_EQ(Moved(1, g2->intensity), c.group2);
        EXPECT_EQ(Moved(1, head->intensity), c.head);
        Destroy(s->gameObject());
        StepFrames(1);
    }
    // On moves fast toward 3, off slowly toward 0.
    g1->intensity = 1;
    Siren(true, false)->Step(2.25f, dt);
    EXPECT_NEAR(g1->intensity, 1 + (3 - 1) * 0.5f, 1e-5f);
    Siren(true, false)->Step(2.0f, dt);
    EXPECT_NEAR(g1->intensity, 2 * (1 - 0.1f), 1e-5f);
}

TEST_F(SirenTest, ASirenVehicleResumesAStoppedClockButNotAPauseScreen) {
    Time::timeScale = 0;
    Siren(true, false);
    StepFrames(1);
    EXPECT_EQ(Time::timeScale, 1) << "a stopped clock left by another scene starts again";

    auto* gm = Make("GameManager")->AddComponent<GameManager>();
    gm->gamePaused = true;
    Time::timeScale = 0;
    Siren(true, false);
    StepFrames(1);
    EXPECT_EQ(Time::timeScale, 0) << "a police car spawned behind the pause screen leaves it paused";
    Time::timeScale = 1;
}

}  // namespace

}  // namespace nh::testing
