// The game's own driver in the weapon shop: it buys by keys the best gun its cash affords and
// leaves only once the gun has joined the weapon cycle. Under a soak, with every mission won, it
// starts the game again from the city's question.
#include "content/autoplay/Autoplay.hpp"
#include "game/menus/GunSelection.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/missions/GameManager.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "tests/content/scenes/MenuScenesFixture.hpp"

namespace nh::testing {

namespace {

namespace K = ProgressKeys;

// Cash for the SMG and the minigun but not both: the minigun, the faster gun, is the one bought.
TEST_F(MenuScenes, AutoplayBuysTheBestGunItsCashAffordsBeforeItLeavesTheShop) {
    PlayerPrefs::SetInt(K::CashReward, 1700);
    ASSERT_TRUE(engine().sceneManager().LoadNow("GunSelection"));
    StepFrames(2);
    GunSelection* shop = GunSelection::instance;
    ASSERT_NE(shop, nullptr);
    Autoplay* driver = Autoplay::Begin(false);
    Ref<Autoplay> alive(driver);
    ASSERT_TRUE(StepUntil([&] { return shop->asyncLevelLoad != nullptr; }, 30 * 30))
        << "the driver never left the shop";
    EXPECT_EQ(PlayerPrefs::GetInt(K::Gun4), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(K::Gun2), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 200);
    ASSERT_NE(DataHolderScript::Instance, nullptr);
    EXPECT_EQ(DataHolderScript::Instance->weaonHolder, std::vector<int>{3})
        << "left before the gun joined the cycle";
}

// Every job done (nothing left in its range to win), a driver that plays on answers START AGAIN
// on the question the city asks over its landing panel, by a tap, and the city loads again with
// the missions from the first call.
TEST_F(MenuScenes, AutoplayThatPlaysOnStartsTheGameAgainOnceEveryMissionIsWon) {
    PlayerPrefs::SetInt(K::IsFirstTime, 1);
    PlayerPrefs::SetInt(K::LevelsDone, 10);
    PlayerPrefs::SetInt(K::CurrentLevel, 10);
    PlayerPrefs::SetInt(K::GameCompleted, 1);
    ASSERT_TRUE(engine().sceneManager().LoadNow("GamePlay3"));
    StepFrames(2);
    UIManager* ui = UIManager::instance;
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->resetGameDataDialog && ui->resetGameDataDialog->activeInHierarchy());
    const uint64_t city = GameManager::instance->GetInstanceID();
    Autoplay* driver = Autoplay::Begin(false);
    driver->playAgain = true;
    driver->firstMission = 10;
    driver->lastMission = 9;
    Ref<Autoplay> alive(driver);
    ASSERT_TRUE(StepUntil(
        [&] { return GameManager::instance && GameManager::instance->GetInstanceID() != city; }, 60 * 30))
        << "the city was not loaded again";
    EXPECT_EQ(PlayerPrefs::GetInt(K::GameCompleted), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), 0);
    ASSERT_TRUE(alive);
    EXPECT_GE(driver->round(), 2);
    EXPECT_FALSE(driver->finished()) << "a driver that plays on never finishes by winning";
}

}  // namespace

}  // namespace nh::testing
