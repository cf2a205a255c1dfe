/*
 * Dirties engine-wide static state from inside one test body, calls ResetStatics and checks that
 * the values are back at their defaults. The state is shared by the whole process, so without such
 * a reset a test's outcome could depend on what ran before it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/render/RenderSettings.hpp"
#include "tests/support/StaticReset.hpp"

namespace nh::testing {
namespace {

// What one test leaves behind, the next does not see.
TEST(StaticResetTest, PutsBackWhatATestChanged) {
    // Drawn before InitState reseeds the source; the first draw after the reset must give the same
    // number.
    const float before = Random::Source().Value();
    Random::InitState(99);
    Time::timeScale = 0;
    Physics::queriesHitTriggers = false;
    LayerMask::SetLayerName(0, "Renamed");
    RenderSettings::fog = false;
    DataFolder::Override(DataFolder::Get() / "elsewhere");
    Log::Capture log;
    // Uses up the single warning for this key, so the later message is logged only if the reset
    // forgot the key.
    Log::WarningOnce("static-reset-test", "first");
    ResetStatics();
    ResetStatics();  // a second time changes nothing more
    Log::WarningOnce("static-reset-test", "again");
    EXPECT_TRUE(log.Contains("again")) << "once-only warnings speak again";
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(Physics::queriesHitTriggers);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_NE(DataFolder::Get().filename(), "elsewhere");
    EXPECT_NE(DataFolder::Get().string().find("nh-test-data-"), std::string::npos)
        << "tests never write into the player's own data folder";
    EXPECT_EQ(Random::Source().Value(), before) << "the random source starts where the test found it";
}

}  // namespace
}  // namespace nh::testing
