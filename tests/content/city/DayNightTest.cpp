#include <gtest/gtest.h>

#include <filesystem>

#include "content/city/CityBuilder.hpp"
#include "content/city/DayNightCycle.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSettings.hpp"
#include "game/menus/GameSettings.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class DayNightTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("nh_daynight_" + std::to_string(getpid()));
        DataFolder::Override(dir_);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static CityOptions Options(float hour, float minutes) {
        CityOptions o = CityOptions::Small();
        o.timeOfDay = hour;
        o.dayCycleMinutes = minutes;
        o.traffic = false;
        o.pedestrians = false;
        o.buildNavMesh = false;
        return o;
    }
    static int LampsOn(const DayNightCycle& c) {
        int on = 0;
        for (auto& l : c.lamps) on += l.get() && l->enabled() ? 1 : 0;
        return on;
    }
    std::filesystem::path dir_;
};

// A cycle of one minute runs from late afternoon into the night: the sun sinks and dims,
// the lamps, windows and headlight switch come on at dusk and go off again after dawn.
TEST_F(DayNightTest, ACycleTurnsTheLightsOnAtDuskAndOffAfterDawn) {
    City city = CityBuilder::Build(Options(16, 1));
    auto* cycle = city.sun->GetComponent<DayNightCycle>();
    ASSERT_NE(cycle, nullptr);
    ASSERT_FALSE(cycle->lamps.empty()) << "the street lamps are handed to the cycle";
    StepFrames(1);
    EXPECT_EQ(LampsOn(*cycle), 0);
    EXPECT_FALSE(cycle->lightsOn());
    EXPECT_EQ(RenderSettings::nightLights, 0.0f);
    float dayIntensity = city.sun->GetComponent<Light>()->intensity;
    // One minute a day: 0.4 hours a second.
    AdvanceSeconds(15);
    EXPECT_NEAR(cycle->hour, 22, 0.5f);
    EXPECT_TRUE(cycle->lightsOn());
    EXPECT_EQ(LampsOn(*cycle), int(cycle->lamps.size()));
    EXPECT_GT(RenderSettings::nightLights, 0.9f);
    EXPECT_LT(city.sun->GetComponent<Light>()->intensity, dayIntensity * 0.5f);
    EXPECT_GT(RenderSettings::exposure, 1.2f) << "the eye adapts to the night";
    AdvanceSeconds(30);  // past 10 in the morning
    EXPECT_FALSE(cycle->lightsOn());
    EXPECT_EQ(LampsOn(*cycle), 0);
}

// A fixed hour stays put; the dusk option and an explicit hour agree.
TEST_F(DayNightTest, AFixedHourHoldsAndDuskMeansEvening) {
    City city = CityBuilder::Build(Options(-1, 0));
    auto* cycle = city.sun->GetComponent<DayNightCycle>();
    EXPECT_EQ(cycle->hour, DayNightCycle::kDay);
    AdvanceSeconds(2);
    EXPECT_EQ(cycle->hour, DayNightCycle::kDay);
    EXPECT_FALSE(cycle->lightsOn());
    CityOptions dusk = Options(-1, 0);
    dusk.dusk = true;
    EXPECT_EQ(dusk.StartHour(), DayNightCycle::kDusk);
    for (auto [h, night] : {std::pair{3.0f, true}, {12.0f, false}, {19.5f, true}, {23.5f, true}, {9.0f, false}})
        EXPECT_EQ(DayNightCycle::NightAt(h) >= 0.5f, night) << h;
}

// The settings screen's time of day reaches a city that follows it, also while it plays.
TEST_F(DayNightTest, TheTimeOfDaySettingMovesAFollowingCity) {
    GameSettings::SetTimeOfDay(2);
    City city = CityBuilder::Build(Options(-1, 0));
    auto* cycle = city.sun->GetComponent<DayNightCycle>();
    cycle->FollowSettings();
    EXPECT_EQ(cycle->hour, DayNightCycle::kNight);
    EXPECT_TRUE(cycle->lightsOn());
    GameSettings::SetTimeOfDay(0);
    StepFrames(1);
    EXPECT_EQ(cycle->hour, DayNightCycle::kDay);
    EXPECT_FALSE(cycle->lightsOn());
    GameSettings::SetTimeOfDay(3);
    StepFrames(1);
    EXPECT_EQ(cycle->cycleMinutes, float(GameSettings::kDayCycleMinutes));
    AdvanceSeconds(5);
    EXPECT_GT(cycle->hour, DayNightCycle::kDay) << "the cycle runs on from the hour it had";
    GameSettings::ResetAll();
}

}  // namespace
}  // namespace nh
