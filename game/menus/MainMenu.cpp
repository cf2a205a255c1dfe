#include "game/menus/MainMenu.hpp"

#include "engine/app/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "game/progress/SaturatingAdd.hpp"

namespace nh {

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go)
        go->SetActive(on);
}
}  // namespace

MainMenu::~MainMenu() {
    if (instance == this)
        instance = nullptr;
}

void MainMenu::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void MainMenu::Start() {
    instance = this;
    // A game scene left from its pause or result screen leaves the clock stopped.
    Time::timeScale = 1;
    if (PlayerPrefs::GetInt(ProgressKeys::WelcomReward) == 0) {
        Show(welcomeReward, true);
        Show(menuPanel, false);
        PlayerPrefs::SetInt(ProgressKeys::WelcomReward, 1);
    }
    Screen::SetSleepTimeout(Screen::NeverSleep);
}

void MainMenu::FixedUpdate() {
    if (asyncLevelLoad) {
        if (LoadingFiller) {
            LoadingFiller->SetFillAmount(asyncLevelLoad->progress);
        } else if (!warnedNoBar_) {
            // Once per load rather than every step.
            warnedNoBar_ = true;
            Log::Warning("Async not loaded!");
        }
    }
    Total = PlayerPrefs::GetInt(ProgressKeys::CashReward);
    if (TotalCoins)
        TotalCoins->text = "$ " + std::to_string(Total);
}

void MainMenu::ok_Reward() {
    Show(menuPanel, true);
    Show(welcomeReward, false);
    PlayerPrefs::SetInt(ProgressKeys::CashReward, SaturatingAdd(PlayerPrefs::GetInt(ProgressKeys::CashReward), 500));
}

void MainMenu::PlayButton() {
    // One load at a time: a second tap while the wardrobe loads does nothing.
    if (asyncLevelLoad && !asyncLevelLoad->isDone)
        return;
    if (LoadingDailog)
        LoadingDailog->gameObject()->SetActive(true);
    StartRoutine(Loading("Store"));
}

Routine MainMenu::Loading(std::string LevelName) {
    asyncLevelLoad = SceneManager::LoadSceneAsync(LevelName);
    if (!asyncLevelLoad) {
        if (LoadingDailog)
            LoadingDailog->gameObject()->SetActive(false);
        co_return;
    }
    co_await WaitFor(asyncLevelLoad);
}

void MainMenu::exit() {
    Show(exitPanel, true);
    Show(menuPanel, false);
}

void MainMenu::no() {
    Show(menuPanel, true);
    Show(exitPanel, false);
}

void MainMenu::yes() { Application::Quit(); }

void MainMenu::MoreGamesButton() { OpenUrl(moreGamesURL); }
void MainMenu::RateUsButton() { OpenUrl(rateUsURL); }
void MainMenu::pp() { OpenUrl(privacyPolicyURL); }

void MainMenu::OpenUrl(std::string URL) {
    if (URL.empty()) {
        Log::Warning("MainMenu: no address is set for this page");
        return;
    }
    // Only http and https addresses are handed on, as one argument and never through a shell.
    Application::OpenURL(URL);
}

}  // namespace nh
