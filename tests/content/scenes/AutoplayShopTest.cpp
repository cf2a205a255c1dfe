// The game's own driver in the weapon shop: it buys by keys the best gun its cash affords and
// leaves only once the gun has joined the weapon cycle.
#include "content/autoplay/Autoplay.hpp"
#include "game/menus/GunSelection.hpp"
#include "game/missions/DataHolderScript.hpp"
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

}  // namespace

}  // namespace nh::testing
