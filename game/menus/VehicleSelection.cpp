/*
 * Switches between the main panel and the character panel, where vehicleCount is the number of the
 * character on show. That one number picks the display object, the price tag, the unlock key and
 * the look. Each step or purchase ends in UpdateVehicleData, which decides from the stored flag
 * whether Buy or Select is shown. Selecting an owned character stores its number, puts on its look
 * and loads the next scene.
 */
#include "game/menus/VehicleSelection.hpp"

#include "engine/app/Application.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/ShopKit.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

namespace K = ProgressKeys;
using ShopKit::Show;

void VehicleSelection::Start() {
    myAudio = GetComponent<AudioSource>();
    ShowScreens("mainmenu");
    Screen::SetSleepTimeout(Screen::NeverSleep);
}

// Any other request only refreshes the cash label.
void VehicleSelection::ShowScreens(const std::string& request) {
    ShowCash();
    if (request == "mainmenu") {
        Show(mainMenuScreen, true);
        Show(playerSelectionScreen, false);
    } else if (request == "playerselection") {
        Show(mainMenuScreen, false);
        Show(playerSelectionScreen, true);
        NextVehicle();
        UpdateVehicleData();
    }
}

void VehicleSelection::ShowCash() {
    ShopKit::SetText(pointsTxt, std::to_string(PlayerPrefs::GetInt(K::CashReward)));
}

void VehicleSelection::Click() {
    // A missing source or clip, or an inactive source, only skips the sound; the button action
    // that called this still runs.
    if (myAudio && clickSound && myAudio->isActiveAndEnabled())
        myAudio->PlayOneShot(clickSound);
}

void VehicleSelection::ShowOnlyCurrent() {
    for (auto& v : vehicles) Show(v, false);
    if (vehicleCount >= 0 && vehicleCount < int(vehicles.size()))
        Show(vehicles[size_t(vehicleCount)], true);
}

void VehicleSelection::NextVehicle() {
    Click();
    // Stepping stops at both ends instead of wrapping: the numbers run from 0 to 2.
    if (vehicleCount != kLastCharacter)
        ++vehicleCount;
    ShowOnlyCurrent();
    UpdateVehicleData();
}

void VehicleSelection::PrevVehicle() {
    Click();
    if (vehicleCount != 0)
        --vehicleCount;
    ShowOnlyCurrent();
    UpdateVehicleData();
}

// Stays 0 when the number is outside vehicles, so the price label still gets a value.
int VehicleSelection::ShownPrice() const {
    int price = 0;
    if (vehicleCount >= 0 && vehicleCount < int(vehicles.size()))
        ShopKit::PriceOf(vehicles[size_t(vehicleCount)].get(), price);
    return price;
}

void VehicleSelection::UpdateVehicleData() {
    // Character 0 is unlocked for free, so there is one to play even with no cash.
    if (PlayerPrefs::GetInt(K::VehicleUnlocked(0)) == 0)
        PlayerPrefs::SetInt(K::VehicleUnlocked(0), 1);
    ShowCash();
    ShopKit::SetText(priceTxt, std::to_string(ShownPrice()));
    // Both limits count: with 2 characters the forward button goes dead at 1, with 5 at
    // kLastCharacter, which is 2.
    const int count = int(vehicles.size());
    // Forward while there is a next character, back while there is a previous one.
    if (NextVehicleBtn)
        NextVehicleBtn->interactable = vehicleCount + 1 < count && vehicleCount != kLastCharacter;
    if (PrevVehicleBtn)
        PrevVehicleBtn->interactable = vehicleCount != 0;
    const bool owned = PlayerPrefs::GetInt(K::VehicleUnlocked(vehicleCount)) != 0;
    Show(BuyBtn, !owned);
    Show(SelectBtn, owned);
    Show(lockedTxt, !owned);
}

void VehicleSelection::BuyVehicleViaPoints() {
    Click();
    // A character already owned is not sold twice.
    if (PlayerPrefs::GetInt(K::VehicleUnlocked(vehicleCount)) != 0)
        return;
    // A failed payment changes nothing stored; the notice is hidden again after one second.
    if (!ShopKit::Spend(ShownPrice())) {
        Show(notEnoughPointsTxt, true);
        Invoke(&VehicleSelection::DisableTxt, 1.0f);
        return;
    }
    PlayerPrefs::SetInt(K::VehicleUnlocked(vehicleCount), 1);
    // The balance was lowered in Spend, so one save keeps payment and unlock together.
    PlayerPrefs::Save();
    UpdateVehicleData();
}

void VehicleSelection::SelectVehicle() {
    Click();
    // Only a character owned is played.
    if (PlayerPrefs::GetInt(K::VehicleUnlocked(vehicleCount)) == 0)
        return;
    // A second tap while the scene loads must not start another load.
    if (asyncScene && !asyncScene->isDone)
        return;
    PlayerPrefs::SetInt(K::PlayerSelected, vehicleCount);
    PlayerPrefs::RequestFlush();
    // looks may be shorter than vehicles; then no new look is put on.
    if (vehicleCount >= 0 && vehicleCount < int(looks.size()))
        ClotheStore::Wear(looks[size_t(vehicleCount)]);
    StartRoutine(Loading("LevelSelection"));
}

void VehicleSelection::BackToMain() {
    Click();
    ShowScreens("mainmenu");
}

void VehicleSelection::PlayClickSound() {
    if (myAudio && myAudio->isActiveAndEnabled())
        myAudio->Play();
}

void VehicleSelection::DisableTxt() { Show(notEnoughPointsTxt, false); }

namespace {
void Open(const std::string& url) {
    if (url.empty()) {
        Log::Warning("VehicleSelection: no address is set for this page");
        return;
    }
    Application::OpenURL(url);
}
}  // namespace

void VehicleSelection::RateUs() {
    Click();
    Open(rateUsURL);
}

void VehicleSelection::MoreGames() {
    Click();
    Open(moreGamesURL);
}

Routine VehicleSelection::Loading(std::string sceneName) {
    Show(loadingDialog, true);
    asyncScene = SceneManager::LoadSceneAsync(sceneName);
    // When no load could begin, the dialog shown above is closed, or it would stay open over the
    // shop.
    if (!asyncScene) {
        Show(loadingDialog, false);
        co_return;
    }
    co_await WaitFor(asyncScene);
}

}  // namespace nh
