/*
 * Runs the weapon shop from one index, GunCounter. A gun button hides the display objects and
 * moves the index; the next Update then shows that gun, its price and either the buy or the next
 * button. Buying spends the balance, stores ownership and starts a routine that adds the gun to
 * the DataHolderScript list once its message ends. Both exits share one asynchronous load, whose
 * progress FixedUpdate passes to the filler.
 */
#include "game/menus/GunSelection.hpp"

#include <algorithm>

#include "engine/app/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/ShopKit.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

namespace K = ProgressKeys;
using ShopKit::Show;

GunSelection::~GunSelection() {
    // If another shop's Awake has already taken over the pointer, this one's end leaves it alone.
    if (instance == this)
        instance = nullptr;
}

void GunSelection::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

int GunSelection::CataloguePrice(int weapon) {
    static constexpr int prices[kGunCount] = {0, 500, 1000, 1500, 2000};
    return (weapon >= 0 && weapon < kGunCount) ? prices[weapon] : 0;
}

int GunSelection::Price(int weapon) const {
    int price = CataloguePrice(weapon);
    // price goes in holding the catalogue value, which stands unless a tag on the display object
    // replaces it. The range check also guards the index into Guns.
    if (weapon >= 0 && weapon < kGunCount)
        ShopKit::PriceOf(Guns[size_t(weapon)].get(), price);
    return price;
}

// At catalogue prices weapon 2 gives "$1000" and weapon 3 gives "$ 1500".
std::string GunSelection::PriceText(int weapon) const {
    if (weapon == 0)
        return "Free";
    // The minigun's plate alone reads with a space.
    return std::string(weapon == 3 ? "$ " : "$") + std::to_string(Price(weapon));
}

void GunSelection::Awake() {
    instance = this;
    // Guns bought in earlier runs are in the cycle before the screen shows.
    GunInventorySaved();
}

void GunSelection::Start() {
    Time::timeScale = 1;
    GunCounter = 0;
    GunInventroryCheck = 0;
    Screen::SetSleepTimeout(Screen::NeverSleep);
    for (auto& g : Guns) Show(g, false);
    Show(Guns[0], true);
    Show(btnBuy, false);
    Show(btnNext, true);
}

// Balance and ownership are read again on each call, so a purchase swaps the buttons here without
// btn_buy touching them.
void GunSelection::Update() {
    Total = PlayerPrefs::GetInt(K::CashReward);
    ShopKit::SetText(TotalCoins, "$ " + std::to_string(Total));
    if (GunCounter == 0) {
        Show(Guns[0], true);
        Show(btnBuy, false);
        Show(btnNext, true);
        Show(rate_bar, true);
        ShopKit::SetText(car_rates, "Free");
    } else if (GunCounter >= 1 && GunCounter < kGunCount) {
        Show(Guns[size_t(GunCounter)], true);
        ShopKit::SetText(car_rates, PriceText(GunCounter));
        // The pistol has no ownership entry, so weapon n is stored at n - 1: the minigun, weapon
        // 3, uses K::Guns[2].
        const bool owned = ShopKit::Owned(K::Guns[size_t(GunCounter - 1)]);
        Show(btnBuy, !owned);
        Show(btnNext, owned);
        Show(rate_bar, !owned);
    }
}

void GunSelection::FixedUpdate() { ShopKit::FollowLoad(asyncLevelLoad, LoadingFiller, warnedNoBar_); }

// Only hides; the newly chosen gun appears when Update next runs.
void GunSelection::Select(int weapon) {
    for (auto& g : Guns) Show(g, false);
    GunCounter = weapon;
}

void GunSelection::pistol() { Select(0); }
void GunSelection::smg() { Select(1); }
void GunSelection::ar15() { Select(2); }
void GunSelection::minigun() { Select(3); }
void GunSelection::rpg() { Select(4); }

void GunSelection::btn_buy() {
    if (GunCounter < 1 || GunCounter >= kGunCount)
        return;
    const std::string_view key = K::Guns[size_t(GunCounter - 1)];
    // Keeps a second press from charging again for a gun already bought.
    if (ShopKit::Owned(key))
        return;
    if (ShopKit::Spend(Price(GunCounter))) {
        // Ownership is stored before the message's wait, so if the routine never finishes,
        // GunInventorySaved can still add the gun from a later Awake.
        ShopKit::Own(key);
        StartRoutine(my_method(GunCounter));
    } else {
        StartRoutine(my_method1());
    }
}

Routine GunSelection::my_method(int bought) {
    Show(purchasesccessfully, true);
    co_await WaitForSeconds(2);
    Show(purchasesccessfully, false);
    // Only the gun this message is for: one bought during it joins the cycle after its own.
    WeaponAdder(bought);
}

Routine GunSelection::my_method1() {
    Show(unAableToPurchase, true);
    co_await WaitForSeconds(2);
    Show(unAableToPurchase, false);
}

void GunSelection::GunInventorySaved() {
    for (int n = 1; n < kGunCount; ++n)
        if (ShopKit::Owned(K::Guns[size_t(n - 1)]))
            WeaponAdder(n);
}

void GunSelection::WeaponAdder(int temp) {
    DataHolderScript* holder = DataHolderScript::Instance;
    if (!holder) {
        Log::WarningOnce(
            "GunSelection-holder",
            "GunSelection: no DataHolderScript in this or an earlier scene; guns owned are not carried");
        return;
    }
    auto& list = holder->weaonHolder;
    // Both Awake and my_method can offer the same weapon; this check keeps it in the cycle once.
    if (std::find(list.begin(), list.end(), temp) == list.end())
        list.push_back(temp);
}

void GunSelection::back() { Leave("Store"); }
void GunSelection::next() { Leave("GamePlay3"); }

void GunSelection::Leave(const char* scene) {
    // While a load is running, further presses do nothing, whichever scene they ask for.
    if (asyncLevelLoad && !asyncLevelLoad->isDone)
        return;
    ShopKit::OverlayCanvas(Canvas);
    Show(LoadingDailog, true);
    StartRoutine(Loading(scene));
}

// LevelName is taken by value so the coroutine holds its own copy across the wait.
Routine GunSelection::Loading(std::string LevelName) {
    if (!ShopKit::BeginLoad(asyncLevelLoad, LevelName)) {
        // The load did not start, so the panel is taken down and the shop can be used again.
        Show(LoadingDailog, false);
        co_return;
    }
    co_await WaitFor(asyncLevelLoad);
}

}  // namespace nh
