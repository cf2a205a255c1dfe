// Missions won by play in the real open world: the rescue, the runner's crew and the informants,
// each walked (or driven) and fought through the devices (its own binary, so the long chases run
// alongside).
#include <cstdio>

#include "tests/content/scenes/AutoplayMission.hpp"
#include "tests/content/scenes/GamePlay3HazardsFixture.hpp"

namespace nh::testing {

// This binary plays its own scenarios, not the shared mission loop.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

// Mission 0 played: walk to the safe house, then fight the Vipers that come.
TEST_F(GamePlay3HazardsTest, TheRescueIsWonByReachingTheSafeHouseAndFightingTheGang) {
    AnswerTheCallFor(0);
    GameObject* house = nullptr;
    ASSERT_NE(gm().Objective(Objectives::Rescue), nullptr);
    for (Transform* c : gm().Objective(Objectives::Rescue)->transform()->children())
        if (c->gameObject()->CompareTag("SafeCivilianIn")) house = c->gameObject();
    ASSERT_NE(house, nullptr);
    ASSERT_TRUE(Driver().WalkTo(Body(), house->transform()->position(), 1.5f, 180, frameTime));
    ASSERT_TRUE(StepUntil([&] { return Shown(gm().Objective(Objectives::Gang)); }, 30 * 5)) << "the gang shows up";
    AdvanceFor(3.5, true);
    FightUntil(0, [&] { return Won(); }, 240);
    EXPECT_TRUE(Won());
}

// Mission 6 played: drop six of the runner's crew, then take the briefcase.
TEST_F(GamePlay3HazardsTest, TheRunnersCrewIsBrokenAndTheCaseTaken) {
    AnswerTheCallFor(6);
    FightUntil(6, [&] { return gm().enemyCount >= 6; }, 300);
    ASSERT_GE(gm().enemyCount, 6);
    GameObject* briefcase = gm().Objective(Objectives::Briefcase);
    ASSERT_NE(briefcase, nullptr);
    ASSERT_TRUE(Shown(briefcase));
    Driver().WalkTo(Body(), briefcase->transform()->position(), 0.5f, 90, frameTime, [&] { return Won(); });
    ASSERT_TRUE(StepUntil([&] { return Won(); }, 30 * 6));
}

// Mission 9 played by the game's own driver: it answers the call, travels to the suburb and
// chases the informants down on foot, sprinting after each and shooting on the run; the last one
// down wins.
TEST_F(GamePlay3HazardsTest, TheInformantsAreChasedDown) {
    PlayerPrefs::SetInt(K::CurrentLevel, 9);
    Load();
    auto runners = InMission<SpookyRunner>(Mission(9));
    ASSERT_EQ(runners.size(), 5u);
    Autoplay* driver = PlayWithAutoplay(9, [this](float dt) { engine().Step(dt); });
    ASSERT_NE(driver, nullptr);
    std::printf("%s", driver->Report().c_str());
    EXPECT_TRUE(driver->Won(9));
    for (SpookyRunner* r : runners) EXPECT_TRUE(r->dead);
    EXPECT_TRUE(Won());
}

}  // namespace nh::testing
