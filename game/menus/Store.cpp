/*
 * Browses one category's items at a time and sells them for the stored cash. Opening a category
 * copies its list into genericArray and resets refracneCounter, the position that the arrows, the
 * price label and the unlock flag then share. After each arrow step or purchase, UpdateVehicleData
 * redraws the labels and buttons from PlayerPrefs. Leaving the shop starts a scene load held in
 * asyncLevelLoad, which FixedUpdate follows with the loading bar.
 */
#include "game/menus/Store.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/ShopKit.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

namespace K = ProgressKeys;
using ShopKit::Show;

void Store::Start() {
    Time::timeScale = 1;
    ShowCash();
}

void Store::FixedUpdate() { ShopKit::FollowLoad(asyncLevelLoad, LoadingFiller, warnedNoBar_); }

void Store::ShowCash() {
    ShopKit::SetText(totalCash, "$ " + std::to_string(PlayerPrefs::GetInt(K::CashReward)));
}

// The label stays until the first arrow step or purchase, when UpdateVehicleData replaces it with
// the item's own state.
void Store::Open(const std::vector<Ref<GameObject>>& items, const char* label, const char* fallback,
                 int value) {
    refracneCounter = 0;
    Data_Receiver(items, int(items.size()) - 1);
    ShopKit::SetText(priceTx, label);
    tempText = fallback;
    purchase_string(value);
}

void Store::Select_Shirt() { Open(_shirt, "Weared", "Weared", 1); }
void Store::Select_Pent() { Open(_pent, "Weared", "Weared", 2); }
void Store::Select_Face() { Open(_face, "Skin", "Skin", 3); }
void Store::Select_Mask() { Open(_mask, "$ 30", "Weared", 4); }
void Store::Select_hat() { Open(_hat, "$ 220", "Weared", 5); }
void Store::Select_glasses() { Open(_glasses, "$ 50", "Weared", 6); }

void Store::purchase_string(int value) {
    PlayerPrefs::SetInt(K::PurchaseString, value);
    Log::Info(PlayerPrefs::GetInt(K::PurchaseString));
}

void Store::Data_Receiver(const std::vector<Ref<GameObject>>& items, int lastIndex) {
    if (btn_left)
        btn_left->interactable = false;
    if (btn_right)
        btn_right->interactable = true;
    // Upper bound for NextClick: a list of 4 gives 3, an empty list gives -1.
    genericCounter = lastIndex;
    genericArray = items;
    if (!genericArray.empty())
        Show(genericArray[0], true);
}

void Store::ShowOnlyCurrent() {
    for (auto& item : genericArray) Show(item, false);
    if (refracneCounter >= 0 && refracneCounter < int(genericArray.size()))
        Show(genericArray[size_t(refracneCounter)], true);
}

void Store::NextClick() {
    // An empty list has genericCounter -1, which a counter starting at 0 never equals, so without
    // this exit it would climb past the end.
    if (genericArray.empty())
        return;
    if (refracneCounter != genericCounter)
        ++refracneCounter;
    ShowOnlyCurrent();
    UpdateVehicleData();
}

void Store::PreviousClick() {
    if (genericArray.empty())
        return;
    if (refracneCounter != 0)
        --refracneCounter;
    ShowOnlyCurrent();
    UpdateVehicleData();
}

GameObject* Store::ShownItem() const {
    if (refracneCounter < 0 || refracneCounter >= int(genericArray.size()))
        return nullptr;
    return genericArray[size_t(refracneCounter)].get();
}

// A missing item also counts as owned, because PriceOf returns false for null.
bool Store::ShownOwned() const {
    int price = 0;
    return PlayerPrefs::GetInt(K::PurchaseStringUnlocked(refracneCounter)) != 0 ||
           !ShopKit::PriceOf(ShownItem(), price);
}

void Store::UpdateVehicleData() {
    // Position 0 is unlocked for free, and as the key holds only the position, this covers the
    // first item of every category.
    if (PlayerPrefs::GetInt(K::PurchaseStringUnlocked(0)) == 0)
        PlayerPrefs::SetInt(K::PurchaseStringUnlocked(0), 1);
    ShowCash();
    const int count = int(genericArray.size());
    // With 4 items the right arrow goes dead at position 3, since 3 + 1 equals 4.
    if (btn_right)
        btn_right->interactable = refracneCounter + 1 != count;
    if (btn_left)
        btn_left->interactable = refracneCounter != 0;
    Button* next = btn_next ? btn_next->GetComponent<Button>() : nullptr;
    if (ShownOwned()) {
        ShopKit::SetText(priceTx, "Weared");
        if (next)
            next->interactable = true;
    } else {
        int price = 0;
        // Cannot fail here: ShownOwned was false, so the item carries a tag.
        ShopKit::PriceOf(ShownItem(), price);
        ShopKit::SetText(priceTx, "$ " + std::to_string(price));
        if (next)
            next->interactable = false;
    }
}

void Store::BuyVehicleViaPoints() {
    // Nothing shown, or already owned (or free): nothing to sell.
    if (!ShownItem() || ShownOwned())
        return;
    int price = 0;
    ShopKit::PriceOf(ShownItem(), price);
    if (!ShopKit::Spend(price)) {
        Show(notEnoughPointsTxt, true);
        Invoke(&Store::DisableTxt, 1.0f);
        return;
    }
    PlayerPrefs::SetInt(K::PurchaseStringUnlocked(refracneCounter), 1);
    Show(purchaseScuessfullTxt, true);
    Invoke(&Store::DisableTxt, 1.0f);
    // Spend has already lowered the balance, so this save covers both the payment and the flag.
    PlayerPrefs::Save();
    UpdateVehicleData();
}

void Store::DisableTxt() {
    Show(notEnoughPointsTxt, false);
    Show(purchaseScuessfullTxt, false);
}

void Store::next() { Leave("GunSelection"); }
void Store::backButton() { Leave("Menu"); }

void Store::Leave(const char* scene) {
    if (asyncLevelLoad && !asyncLevelLoad->isDone)
        return;
    ShopKit::OverlayCanvas(Canvas);
    Show(LoadingDailog, true);
    StartRoutine(Loading(scene));
}

// The name is taken by value so the coroutine frame owns it; a reference would point to a
// temporary that ends with Leave's StartRoutine call.
Routine Store::Loading(std::string LevelName) {
    // No load began, so the dialog that Leave opened is taken down again.
    if (!ShopKit::BeginLoad(asyncLevelLoad, LevelName)) {
        Show(LoadingDailog, false);
        co_return;
    }
    co_await WaitFor(asyncLevelLoad);
}

}  // namespace nh
