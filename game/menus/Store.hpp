#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace nh {

class AsyncOperation;
class Button;
class Image;
class Text;

// The category item shop: six lists of items browsed one at a time with left and right,
// bought with the cash balance. An item's ownership is kept by its position in the list alone.
// (Not to be confused with UIManager::Store, the game scene's store link.)
class Store : public Behaviour {
public:
    int refracneCounter = 0;
    int genericCounter = 0;
    std::vector<Ref<GameObject>> genericArray;
    std::vector<Ref<GameObject>> _shirt, _pent, _face, _mask, _hat, _glasses;
    std::vector<Ref<GameObject>> customize_buttons;
    Ref<Button> btn_left, btn_right;
    Ref<GameObject> btn_next;
    Ref<Text> priceTx, totalCash;
    Ref<GameObject> notEnoughPointsTxt, purchaseScuessfullTxt;
    Ref<GameObject> LoadingDailog;
    Ref<Image> LoadingFiller;
    std::shared_ptr<AsyncOperation> asyncLevelLoad;
    std::string tempText;
    Ref<GameObject> Canvas;
    std::string purchase_String;

    void Start() override;
    void FixedUpdate() override;

    void Select_Shirt();
    void Select_Pent();
    void Select_Face();
    void Select_Mask();
    void Select_hat();
    void Select_glasses();
    void NextClick();
    void PreviousClick();
    void BuyVehicleViaPoints();
    void next();
    void backButton();
    void DisableTxt();
    void purchase_string(int value);
    void Data_Receiver(const std::vector<Ref<GameObject>>& items, int lastIndex);
    void UpdateVehicleData();
    void ShowCash();
    Routine Loading(std::string LevelName);

    // The shown item, or null before a category was opened.
    GameObject* ShownItem() const;
    // The shown item is owned: its position is unlocked or it carries no price tag.
    bool ShownOwned() const;

private:
    void Open(const std::vector<Ref<GameObject>>& items, const char* label, const char* fallback, int value);
    void ShowOnlyCurrent();
    void Leave(const char* scene);
    bool warnedNoBar_ = false;
};

}  // namespace nh
