/*
 * Runs the wardrobe through one table that maps each category code to its pieces, ownership keys
 * and state fields, so the button handlers are thin calls into shared Open, TryOn and Buy. Opening
 * a category clears the pieces under consideration, trying one on sets it, and Update then
 * re-evaluates it every frame to refresh the label and the next button. The inherited record holds
 * the live choice; OnDestroy copies it to a static record, which Choice returns once no wardrobe
 * exists. Ownership is held under the ShopKit keys and copied from there into the ClotheHolder
 * lists.
 */
#include "game/menus/ClotheStore.hpp"

#include <algorithm>
#include <type_traits>

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Transform.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/ClotheHolder.hpp"
#include "game/menus/ShopKit.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

// Callers brace-initialise records field by field.
static_assert(std::is_aggregate_v<ClotheStore::Record>);

namespace K = ProgressKeys;
using ShopKit::Show;

namespace {
// The record of the last wardrobe after its scene closed.
ClotheStore::Record& Kept() {
    static ClotheStore::Record kept;
    return kept;
}
}  // namespace

// One category's data and the fields it works on; the seven families differ only in these.
struct ClotheStore::Family {
    // The members below are pointers to members, applied as this->*f.purchase, so one routine can
    // work on any category's fields.
    int code;
    const char* title;
    std::vector<Ref<GameObject>> ClotheStore::*pieces;
    const std::string_view* keys;
    // Must not exceed the length of the key array, since loops and keyed() index keys with it.
    int keyCount;
    // Piece index of keys[0]: 1 where piece 0 is the free default, else 0.
    int firstKeyed;
    Ref<GameObject> ClotheStore::*current;
    int ClotheStore::*purchase;
    bool ClotheStore::*reset;  // none for jackets
    int ClotheStoreRecord::*temp;
    std::vector<int> ClotheHolder::*holder;

    bool hasFree() const { return firstKeyed == 1; }
    // Shirts have 5 keys from piece 1, so pieces 1 to 5 are keyed and piece 0 is not; masks have 6
    // from piece 0, so 0 to 5 are.
    bool keyed(int i) const { return i >= firstKeyed && i < firstKeyed + keyCount; }
};

const ClotheStore::Family& ClotheStore::FamilyOf(int category) {
    using S = ClotheStore;
    using R = ClotheStoreRecord;
    using H = ClotheHolder;
    // Rows must stay in the order of the category codes, because a row is found at code - 1. The
    // clamp keeps a bad code inside the table, so callers that must reject one check the range
    // themselves.
    static const Family families[7] = {
        {Shirts, "SHIRTS", &S::_shirt, K::Shirts.data(), 5, 1, &S::currentShirt, &S::isShirtPurchase,
         &S::isShirtReset, &R::isShirtTemp, &H::_shirtHolder},
        {Pents, "PENTS", &S::_pent, K::Trousers.data(), 5, 1, &S::currentPent, &S::isPentPurchase,
         &S::isPentReset, &R::isPentTemp, &H::_pentHolder},
        {Skins, "SKINS", &S::_face, K::Skins.data(), 2, 1, &S::currentFace, &S::isFacePurchase,
         &S::isFaceReset, &R::isFaceTemp, &H::_faceHolder},
        {Jackets, "JACKETS", &S::_Jacket, K::Jackets.data(), 6, 0, &S::currentJacket, &S::isJacketPurchase,
         nullptr, &R::jacketWorn, &H::_jacketHolder},
        {Masks, "MASKS", &S::_mask, K::Masks.data(), 6, 0, &S::currentMask, &S::isMaskPurchase,
         &S::isMaskReset, &R::isMaskTemp, &H::_maskHolder},
        {Hats, "HATS", &S::_hat, K::Hats.data(), 3, 0, &S::currentHat, &S::isHatPurchase, &S::isHatReset,
         &R::isHatTemp, &H::_hatHolder},
        {Glasses, "GLASSES", &S::_glasses, K::Glasses.data(), 3, 0, &S::currentGlasses, &S::isGlassesPurchase,
         &S::isGlassesReset, &R::isGlassesTemp, &H::_glassesHolder},
    };
    return families[std::clamp(category, 1, 7) - 1];
}

ClotheStore::~ClotheStore() {
    if (instacne == this)
        instacne = nullptr;
}

ClotheStore::Record ClotheStore::Choice() { return instacne ? instacne->Current() : Kept(); }

void ClotheStore::ForgetChoice() { Kept() = Record{}; }

void ClotheStore::Wear(const Record& look) {
    // The cast limits the assignment to the inherited record; prices, panels and the pieces on
    // display are left as they are.
    if (instacne)
        static_cast<Record&>(*instacne) = look;
    else
        Kept() = look;
}

ClotheStore::Record ClotheStore::Current() const { return static_cast<const Record&>(*this); }

void ClotheStore::Awake() {
    instacne = this;
    Kept() = Record{};  // a new wardrobe starts the record over
}

void ClotheStore::Start() { ClotheInventorySaved(); }

// A wardrobe that a newer one has replaced is no longer the instance, so its late destruction
// neither overwrites the kept record nor clears the newer pointer.
void ClotheStore::OnDestroy() {
    // The game scene is loaded after the wardrobe's scene is gone, so the record must outlive it.
    if (instacne == this) {
        Kept() = Current();
        instacne = nullptr;
    }
}

std::vector<Ref<GameObject>>& ClotheStore::Pieces(int category) {
    static std::vector<Ref<GameObject>> none;
    if (category < 1 || category > 7) {
        // The shared empty list is returned by mutable reference, so it is cleared in case an
        // earlier caller added to it.
        none.clear();
        return none;
    }
    return this->*FamilyOf(category).pieces;
}

int ClotheStore::consideredPiece(int category) const {
    if (category < 1 || category > 7)
        return -1;
    return this->*FamilyOf(category).purchase;
}

std::string_view ClotheStore::KeyOf(int category, int piece) {
    if (category < 1 || category > 7)
        return {};
    const Family& f = FamilyOf(category);
    // For shirts, piece 1 gives keys[0] and piece 0 gives an empty key; for hats, piece 0 gives
    // keys[0].
    return f.keyed(piece) ? f.keys[piece - f.firstKeyed] : std::string_view{};
}

namespace {
Text* LabelOf(const Ref<GameObject>& button) {
    if (!button || button->transform()->childCount() == 0)
        return nullptr;
    return button->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
}
void SetLabel(const Ref<GameObject>& button, const std::string& s) {
    if (Text* t = LabelOf(button))
        t->text = s;
}
// Hides all pieces before showing one; an index outside the list, such as -1, leaves the category
// bare.
void ShowOnly(std::vector<Ref<GameObject>>& pieces, int no) {
    for (auto& p : pieces) Show(p, false);
    if (no >= 0 && no < int(pieces.size()))
        Show(pieces[size_t(no)], true);
}
}  // namespace

void ClotheStore::Update() {
    // The balance is read anew each frame, so a purchase shows up without any notification.
    Total = PlayerPrefs::GetInt(K::CashReward);
    ShopKit::SetText(TotalCoins, "$ " + std::to_string(Total));
    if (whichGegdet >= 1 && whichGegdet <= 7)
        Evaluate(whichGegdet);
}

void ClotheStore::FixedUpdate() { ShopKit::FollowLoad(asyncLevelLoad, LoadingFiller, warnedNoBar_); }

// Needs a code from 1 to 7, which Update checks. With nothing considered (-1) it changes nothing,
// so the title that Open put on the buy button stays until a piece is tried on.
void ClotheStore::Evaluate(int category) {
    const Family& f = FamilyOf(category);
    const Ref<GameObject>& buy = btnBuyList[size_t(category - 1)];
    const int i = this->*f.purchase;
    // The free piece has no key to look up. Returning before the reset flag is written is
    // harmless: TryOn stored 0 in the temp field too, so reset_shirt shows piece 0 whichever value
    // the flag has.
    if (f.hasFree() && i == 0) {
        Show(btn_next, true);
        SetLabel(buy, "WEARED");
        return;
    }
    if (!f.keyed(i))
        return;
    const bool owned = ShopKit::Owned(f.keys[i - f.firstKeyed]);
    if (owned) {
        SetLabel(buy, "WEARED");
    } else {
        int price = 0;
        ShopKit::PriceOf((this->*f.current).get(), price);
        SetLabel(buy, "BUY  $" + std::to_string(price));
    }
    // The next button is hidden while the considered piece is not owned, and returns on the first
    // frame after it is bought.
    Show(btn_next, owned);
    // Tells reset_shirt whether the tried piece may stay on; jackets have no such flag, hence the
    // null test.
    if (f.reset)
        this->*f.reset = owned;
}

void ClotheStore::GadgetHide() {
    for (auto& panel : _gedgetContainer) Show(panel, false);
    for (auto& button : btnBuyList) Show(button, false);
    // Only the considered piece is forgotten. The temp fields keep their values, so looking into
    // another category does not change the recorded choice.
    for (int c = 1; c <= 7; ++c) this->*FamilyOf(c).purchase = -1;
}

void ClotheStore::Open(int category) {
    // Must come first, since it hides every panel and buy button, including the two shown next.
    GadgetHide();
    Show(_gedgetContainer[size_t(category - 1)], true);
    Show(btnBuyList[size_t(category - 1)], true);
    whichGegdet = category;
    SetLabel(btnBuyList[size_t(category - 1)], FamilyOf(category).title);
}

void ClotheStore::TryOn(int category, int no) {
    const Family& f = FamilyOf(category);
    std::vector<Ref<GameObject>>& pieces = this->*f.pieces;
    ShowOnly(pieces, no);
    // The considered index drives Evaluate and Buy, the temp field is what the game reads later,
    // and the current object carries the price tag. All three must change together, or the price
    // shown could belong to another piece.
    this->*f.purchase = no;
    this->*f.temp = no;
    this->*f.current = (no >= 0 && no < int(pieces.size())) ? pieces[size_t(no)] : Ref<GameObject>{};
}

void ClotheStore::Buy(int category) {
    const Family& f = FamilyOf(category);
    const int i = this->*f.purchase;
    // Stops when nothing is considered or the piece is the free one, neither of which has a key to
    // buy.
    if (!f.keyed(i))
        return;
    const std::string_view key = f.keys[i - f.firstKeyed];
    // A second press on an owned piece ends here, before any money is spent.
    if (ShopKit::Owned(key))
        return;
    int price = 0;
    if (!ShopKit::PriceOf((this->*f.current).get(), price)) {
        Log::WarningOnce("ClotheStore-price", "ClotheStore: piece ", i, " of ", f.title,
                         " has no VehicleStats price tag; it cannot be sold");
        return;
    }
    // The key is granted only after the spending succeeded; a refusal leaves ownership alone and
    // shows the other message.
    if (ShopKit::Spend(price)) {
        ShopKit::Own(key);
        StartRoutine(my_method());
    } else {
        StartRoutine(my_method1());
    }
}

Routine ClotheStore::my_method() {
    Show(purchasesccessfully, true);
    co_await WaitForSeconds(2);
    Show(purchasesccessfully, false);
    // Records the new piece once the message is gone. Start makes the same pass, so a wardrobe
    // opened later also picks it up.
    ClotheInventorySaved();
}

Routine ClotheStore::my_method1() {
    Show(unAableToPurchase, true);
    co_await WaitForSeconds(2);
    Show(unAableToPurchase, false);
}

void ClotheStore::btn_shirt() { Open(Shirts); }
void ClotheStore::btn_pent() { Open(Pents); }
void ClotheStore::btn_face() { Open(Skins); }
void ClotheStore::btn_jacket() { Open(Jackets); }
void ClotheStore::btn_mask() { Open(Masks); }
void ClotheStore::btn_hat() { Open(Hats); }
void ClotheStore::btn_glasses() { Open(Glasses); }
void ClotheStore::wear_shirt(int no) { TryOn(Shirts, no); }
void ClotheStore::wear_pents(int no) { TryOn(Pents, no); }
void ClotheStore::wear_face(int no) { TryOn(Skins, no); }
void ClotheStore::wear_jacket(int no) { TryOn(Jackets, no); }
void ClotheStore::wear_mask(int no) { TryOn(Masks, no); }
void ClotheStore::wear_hat(int no) { TryOn(Hats, no); }
void ClotheStore::wear_glasses(int no) { TryOn(Glasses, no); }
void ClotheStore::btn_buy_shirt() { Buy(Shirts); }
void ClotheStore::btn_buy_pent() { Buy(Pents); }
void ClotheStore::btn_buy_skin() { Buy(Skins); }
void ClotheStore::btn_buy_jacket() { Buy(Jackets); }
void ClotheStore::btn_buy_mask() { Buy(Masks); }
void ClotheStore::btn_buy_hat() { Buy(Hats); }
void ClotheStore::btn_buy_glasses() { Buy(Glasses); }

void ClotheStore::reset_shirt() {
    // Jackets are left out because they have no reset flag to consult.
    for (int c : {Shirts, Pents, Skins, Masks, Hats, Glasses}) {
        const Family& f = FamilyOf(c);
        // With shirt 3 tried on and owned, piece 3 is shown again; if it is not owned, piece 0 is.
        const bool back = this->*f.reset;
        // Shirts, trousers and skins fall back to the free piece; the others to none.
        ShowOnly(this->*f.pieces, back ? this->*f.temp : (f.hasFree() ? 0 : -1));
    }
}

void ClotheStore::resetAll() {
    for (int c : {Shirts, Pents, Skins, Masks, Hats, Glasses}) {
        const Family& f = FamilyOf(c);
        ShowOnly(this->*f.pieces, f.hasFree() ? 0 : -1);
    }
    // With no category open, Update stops evaluating, so the next button shown here is not hidden
    // again on the following frame.
    whichGegdet = 0;
    Show(btn_next, true);
}

void ClotheStore::next() { Leave("GunSelection"); }
void ClotheStore::backButton() { Leave("Menu"); }

void ClotheStore::Leave(const char* scene) {
    // Ignores further presses while a scene load is running, so two loads are not started at once.
    if (asyncLevelLoad && !asyncLevelLoad->isDone)
        return;
    ShopKit::OverlayCanvas(Canvas);
    if (LoadingDailog)
        LoadingDailog->gameObject()->SetActive(true);
    StartRoutine(Loading(scene));
}

// The name is taken by value so that the coroutine frame owns its copy. If the load cannot begin,
// the dialog Leave has shown is hidden again and the player stays in the wardrobe.
Routine ClotheStore::Loading(std::string LevelName) {
    if (!ShopKit::BeginLoad(asyncLevelLoad, LevelName)) {
        if (LoadingDailog)
            LoadingDailog->gameObject()->SetActive(false);
        co_return;
    }
    co_await WaitFor(asyncLevelLoad);
}

void ClotheStore::ClotheInventorySaved() {
    ClotheHolder* holder = ClotheHolder::Instance;
    if (!holder) {
        Log::WarningOnce("ClotheStore-holder",
                         "ClotheStore: no ClotheHolder in this or an earlier scene; "
                         "owned pieces are not recorded");
        return;
    }
    // Walks the keyed pieces only, so the free defaults are not listed. Add skips duplicates,
    // which makes repeating the whole pass harmless. Key 0 of shirts is recorded as piece 1, key 0
    // of jackets as piece 0.
    for (int c : {Shirts, Pents, Skins, Masks, Hats, Glasses, Jackets}) {
        const Family& f = FamilyOf(c);
        for (int k = 0; k < f.keyCount; ++k)
            if (ShopKit::Owned(f.keys[k]))
                holder->Add(holder->*f.holder, k + f.firstKeyed);
    }
}

}  // namespace nh
