#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace nh {

class AsyncOperation;
class Image;
class Text;
class Transform;

// The main menu: a one-time welcome gift, the cash balance, play (to the wardrobe), the
// store and policy pages, and a confirmation before quitting.
class MainMenu : public Behaviour {
public:
    // The running main menu, set on its first frame.
    static inline MainMenu* instance = nullptr;

    Ref<Transform> LoadingDailog;
    // The loading bar; its fill amount shows the load's progress.
    Ref<Image> LoadingFiller;
    Ref<GameObject> menuPanel;
    Ref<GameObject> exitPanel;
    // The one-time welcome panel with its confirm control.
    Ref<GameObject> welcomeReward;
    std::shared_ptr<AsyncOperation> asyncLevelLoad;
    // The balance last read.
    int Total = 0;
    Ref<Text> TotalCoins;

    // The pages the menu opens; settings of the build, set by the scene.
    std::string moreGamesURL;
    std::string rateUsURL;
    std::string privacyPolicyURL;

    ~MainMenu() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void PlayButton();
    void ok_Reward();
    void MoreGamesButton();
    void RateUsButton();
    void pp();
    void exit();
    void yes();
    void no();
    void OpenUrl(std::string URL);
    Routine Loading(std::string LevelName);

private:
    bool warnedNoBar_ = false;
};

}  // namespace nh
