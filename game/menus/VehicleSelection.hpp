#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "game/menus/ClotheStore.hpp"

namespace nh {

class AsyncOperation;
class AudioSource;
class Button;
class Text;

// The character shop: a main panel and a panel where the player steps through the playable
// characters, buys a locked one with cash and picks one to play.
class VehicleSelection : public Behaviour {
public:
    // The last character number the stepping reaches.
    static constexpr int kLastCharacter = 2;

    std::shared_ptr<AsyncOperation> asyncScene;
    // Character display objects by number; each carries a price tag.
    std::vector<Ref<GameObject>> vehicles;
    // The look each character plays in, by number; the one chosen dresses the player.
    std::vector<ClotheStore::Record> looks;
    Ref<GameObject> loadingDialog;
    int vehicleCount = 0;
    Ref<Text> pointsTxt, priceTxt;
    Ref<Button> NextVehicleBtn, PrevVehicleBtn;
    Ref<GameObject> BuyBtn, SelectBtn, lockedTxt, notEnoughPointsTxt;
    AudioClip clickSound;
    Ref<AudioSource> myAudio;
    Ref<GameObject> mainMenuScreen, playerSelectionScreen;
    // The pages RateUs and MoreGames open; settings of the build.
    std::string rateUsURL, moreGamesURL;

    void Start() override;

    void NextVehicle();
    void PrevVehicle();
    void SelectVehicle();
    void BuyVehicleViaPoints();
    void BackToMain();
    void PlayClickSound();
    void RateUs();
    void MoreGames();
    void ShowScreens(const std::string& request);
    void DisableTxt();
    void UpdateVehicleData();
    void ShowCash();
    Routine Loading(std::string sceneName);

    // The shown character's price (0 when it has no tag).
    int ShownPrice() const;

private:
    void Click();
    void ShowOnlyCurrent();
};

}  // namespace nh
