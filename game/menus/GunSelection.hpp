#pragma once
#include <array>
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

// The weapon shop: one gun shown at a time with its price, bought with the cash balance;
// guns owned join the weapon cycle of play.
class GunSelection : public Behaviour {
public:
    static inline GunSelection* instance = nullptr;
    static constexpr int kGunCount = 5;

    Ref<GameObject> btnNext, btnBuy, rate_bar;
    // Display objects by weapon number (0 pistol .. 4 rocket launcher).
    std::array<Ref<GameObject>, kGunCount> Guns;
    Ref<GameObject> unAableToPurchase, purchasesccessfully;
    Ref<GameObject> Canvas;
    Ref<Text> TotalCoins, car_rates;
    Ref<GameObject> LoadingDailog;
    Ref<Image> LoadingFiller;
    std::shared_ptr<AsyncOperation> asyncLevelLoad;

    int GunCounter = 0;
    int GunInventroryCheck = 0;
    int Total = 0;
    int seeAdd = 0;

    // The catalogue price of weapon 1 to 4 (0 for the pistol); a price tag on the gun's
    // display object overrides it.
    static int CataloguePrice(int weapon);
    // The price of the gun shown for `weapon`, and its price text.
    int Price(int weapon) const;
    std::string PriceText(int weapon) const;

    ~GunSelection() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void pistol();
    void smg();
    void ar15();
    void minigun();
    void rpg();
    void btn_buy();
    void back();
    void next();
    void GunInventorySaved();
    void WeaponAdder(int temp);
    Routine Loading(std::string LevelName);
    // The success message; the gun bought joins the cycle when it ends.
    Routine my_method(int bought);
    Routine my_method1();

private:
    void Select(int weapon);
    void Leave(const char* scene);
    bool warnedNoBar_ = false;
};

}  // namespace nh
