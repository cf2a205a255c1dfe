/*
 * Null-tolerant helpers for shop screens, with the balance and owned flags kept in PlayerPrefs. A
 * purchase runs PriceOf, then Spend, and the shop sets its owned flag only after Spend returns
 * true. Scene changes go through BeginLoad, whose operation FollowLoad then reads to fill the bar.
 */
#include "game/menus/ShopKit.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/VehicleStats.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh::ShopKit {

void Show(const Ref<GameObject>& go, bool on) {
    if (go)
        go->SetActive(on);
}

void SetText(const Ref<Text>& t, const std::string& s) {
    if (t)
        t->text = s;
}

// Leaves price untouched on false, so callers set it to 0 first.
bool PriceOf(const GameObject* item, int& price) {
    const VehicleStats* tag = item ? item->GetComponent<VehicleStats>() : nullptr;
    if (!tag)
        return false;
    price = tag->pointsPrice;
    return true;
}

// With a balance of 100, a price of 30 leaves 70, while 120 returns false and leaves 100.
bool Spend(int price) {
    if (price < 0) {
        Log::Warning("Shop: an item is priced ", price, "; give its VehicleStats a price of 0 or more");
        return false;
    }
    const int cash = PlayerPrefs::GetInt(ProgressKeys::CashReward);
    if (cash < price)
        return false;
    // cash >= price >= 0, so the difference is in 0..cash.
    PlayerPrefs::SetInt(ProgressKeys::CashReward, cash - price);
    PlayerPrefs::RequestFlush();
    return true;
}

bool Owned(std::string_view key) { return PlayerPrefs::GetInt(key) == 1; }

void Own(std::string_view key) {
    PlayerPrefs::SetInt(key, 1);
    PlayerPrefs::RequestFlush();
}

// The caller keeps warned between calls; without it a missing bar would log on every step.
void FollowLoad(const std::shared_ptr<AsyncOperation>& load, const Ref<Image>& bar, bool& warned) {
    if (!load)
        return;
    if (bar) {
        bar->SetFillAmount(load->progress);
    } else if (!warned) {
        warned = true;
        Log::Warning("Async not loaded!");
    }
}

// A finished operation is replaced; a null result from LoadSceneAsync comes back as false.
bool BeginLoad(std::shared_ptr<AsyncOperation>& load, std::string_view scene) {
    // One load at a time: a second tap while the next screen loads does nothing.
    if (load && !load->isDone)
        return false;
    load = SceneManager::LoadSceneAsync(scene);
    return bool(load);
}

void OverlayCanvas(const Ref<GameObject>& canvasObject) {
    if (!canvasObject)
        return;
    if (auto* c = canvasObject->GetComponent<Canvas>())
        c->renderMode = RenderMode::ScreenSpaceOverlay;
}

}  // namespace nh::ShopKit
