#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace nh {

class AsyncOperation;
class Image;
class Text;
class Transform;

// What was tried on last in each category; -1 means nothing chosen.
struct ClotheStoreRecord {
    int isShirtTemp = 0;
    int isPentTemp = 0;
    int isFaceTemp = 0;
    int isMaskTemp = -1;
    int isHatTemp = -1;
    int isGlassesTemp = -1;
    // The jacket tried on last, so a jacket bought is also worn in the city.
    int jacketWorn = -1;
};

// The wardrobe: a display model dressed in seven categories of pieces, bought with the cash
// balance. It leaves the pieces tried on last where the game scene reads them.
class ClotheStore : public Behaviour, public ClotheStoreRecord {
public:
    // The inherited fields are the live choice.
    using Record = ClotheStoreRecord;

    // Category codes, also the order of btnBuyList and _gedgetContainer.
    enum Category { Shirts = 1, Pents, Skins, Jackets, Masks, Hats, Glasses };

    // The wardrobe created last, while it exists.
    static inline ClotheStore* instacne = nullptr;

    std::vector<Ref<GameObject>> _shirt, _pent, _face, _Jacket, _mask, _hat, _glasses;
    // One buy button per category; child 0 of each carries its label.
    std::array<Ref<GameObject>, 7> btnBuyList;
    Ref<GameObject> btn_next;
    std::array<Ref<GameObject>, 7> _gedgetContainer;
    Ref<Text> TotalCoins;
    Ref<Text> priceTx;
    Ref<GameObject> unAableToPurchase;
    Ref<GameObject> purchasesccessfully;
    Ref<Transform> LoadingDailog;
    Ref<Image> LoadingFiller;
    Ref<GameObject> Canvas;
    std::shared_ptr<AsyncOperation> asyncLevelLoad;

    ~ClotheStore() override;

    // The choice of the wardrobe created last: live while it is open, kept after its scene
    // closed, the defaults when no wardrobe was opened in this run.
    static Record Choice();
    // Forgets the kept choice, as at the start of a run.
    static void ForgetChoice();
    // Another screen picks the whole look (a character chosen to play); an open wardrobe
    // takes it as its live choice.
    static void Wear(const Record& look);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Category openers.
    void btn_shirt();
    void btn_pent();
    void btn_face();
    void btn_jacket();
    void btn_mask();
    void btn_hat();
    void btn_glasses();
    // Try a piece on.
    void wear_shirt(int no);
    void wear_pents(int no);
    void wear_face(int no);
    void wear_jacket(int no);
    void wear_mask(int no);
    void wear_hat(int no);
    void wear_glasses(int no);
    // Buy the piece under consideration.
    void btn_buy_shirt();
    void btn_buy_pent();
    void btn_buy_skin();
    void btn_buy_jacket();
    void btn_buy_mask();
    void btn_buy_hat();
    void btn_buy_glasses();

    void reset_shirt();
    void resetAll();
    void next();
    void backButton();
    void ClotheInventorySaved();
    Routine Loading(std::string LevelName);
    Routine my_method();
    Routine my_method1();

    // The open category's code, 0 when none; the piece under consideration there (-1: none).
    int openCategory() const { return whichGegdet; }
    int consideredPiece(int category) const;
    // The pieces of a category (code 1 to 7); empty for any other code.
    std::vector<Ref<GameObject>>& Pieces(int category);
    // The stored key of a category's piece, or empty when the piece has none (free or out of range).
    static std::string_view KeyOf(int category, int piece);

private:
    struct Family;
    static const Family& FamilyOf(int category);
    void Evaluate(int category);
    void Open(int category);
    void TryOn(int category, int no);
    void Buy(int category);
    void GadgetHide();
    void Leave(const char* scene);
    Record Current() const;

    int Total = 0;
    Ref<GameObject> currentShirt, currentPent, currentFace, currentJacket, currentMask, currentHat,
        currentGlasses;
    int isShirtPurchase = -1, isPentPurchase = -1, isFacePurchase = -1, isJacketPurchase = -1,
        isMaskPurchase = -1, isHatPurchase = -1, isGlassesPurchase = -1;
    bool isShirtReset = false, isPentReset = false, isFaceReset = false, isMaskReset = false,
         isHatReset = false, isGlassesReset = false;
    int whichGegdet = 0;
    bool warnedNoBar_ = false;
};

}  // namespace nh
