/*
 * Exercises the cash purchase function and four shop menus: wardrobe, weapons, characters and
 * items. A fixture for each menu builds the shop component in a scene, fills its public fields
 * with small objects and steps a frame; the tests then call the button handlers directly. Cash and
 * ownership pass through PlayerPrefs, and most item prices through a VehicleStats component on the
 * item. Results are read back from label texts, active flags, stored values and the holders that
 * list owned things. Messages and some records depend on elapsed time, so the order of calls,
 * frame steps and clock advances is part of what is checked.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "engine/prefs/PrefsStore.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/ClotheHolder.hpp"
#include "game/menus/ClotheStore.hpp"
#include "game/menus/GunSelection.hpp"
#include "game/menus/ShopKit.hpp"
#include "game/menus/Store.hpp"
#include "game/menus/VehicleSelection.hpp"
#include "game/menus/VehicleStats.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh::testing {
namespace {

namespace K = ProgressKeys;

// The balance is a single integer in PlayerPrefs, so a test can change it between two clicks
// without touching the shop object.
class Shops : public UiFixture {
protected:
    // A shop item; a negative price leaves it without a price tag.
    GameObject* Item(const std::string& name, int price) {
        GameObject* go = Make(name);
        // Zero still gets a tag, so a free item and an untagged one are different inputs; the item
        // shop passes -1 for its middle hat to get the second kind.
        if (price >= 0)
            go->AddComponent<VehicleStats>()->pointsPrice = price;
        return go;
    }
    Text* TextOn(const std::string& name, Transform* parent = nullptr) {
        return Make(name, parent)->AddComponent<Text>();
    }
    static int Cash() { return PlayerPrefs::GetInt(K::CashReward); }
    static void SetCash(int v) { PlayerPrefs::SetInt(K::CashReward, v); }
    // What the store file holds now, as a relaunch would read it.
    int OnDisk(std::string_view key) {
        // A second store opened on the same file sees only what was written out, whereas
        // PlayerPrefs can already return a value that is still in memory. Comparing the two is how
        // the tests tell "set" from "saved".
        PrefsStore disk(dir / std::string(PlayerPrefs::kFileName));
        return disk.GetInt(key);
    }
};

// ---- paying -------------------------------------------------------------------------------

TEST_F(Shops, APurchaseSpendsOnlyCashThatIsThere) {
    // The rows pin the rule that a price must be at least 0 and at most the balance. A price of 0
    // passes at 2000 but fails at -10, because -10 is below 0, and -50 is refused instead of
    // adding 50 to the cash. In the last row a check done by subtracting first would overflow int,
    // so the two values have to be compared directly.
    struct Case {
        int cash, price;
        bool paid;
        int after;
    } const cases[] = {{500, 500, true, 0},
                       {499, 500, false, 499},
                       {2000, 0, true, 2000},
                       {-10, 0, false, -10},
                       {100, -50, false, 100},
                       {INT_MAX, 1, true, INT_MAX - 1},
                       {INT_MIN, INT_MAX, false, INT_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cash) + " for " + std::to_string(c.price));
        SetCash(c.cash);
        EXPECT_EQ(ShopKit::Spend(c.price), c.paid);
        EXPECT_EQ(Cash(), c.after);
    }
}

// ---- wardrobe -----------------------------------------------------------------------------

class Wardrobe : public Shops {
protected:
    // Categories are numbered from 1, as Pieces expects, while the button and panel arrays start
    // at 0; hence the c - 1 wherever an array is indexed.
    void SetUp() override {
        Shops::SetUp();
        Make("Holder")->AddComponent<ClotheHolder>();
        shop = Make("Shop")->AddComponent<ClotheStore>();
        // These sizes limit the piece numbers a test may use: a count of 6 allows 0 to 5, a count
        // of 3 allows 0 to 2.
        const int counts[7] = {6, 6, 3, 6, 6, 3, 3};
        for (int c = 1; c <= 7; ++c) {
            for (int i = 0; i < counts[c - 1]; ++i) {
                // Piece 0 of shirts, trousers and skins is the free default.
                const bool free = c <= 3 && i == 0;
                // Piece i costs 100 * (i + 1), so piece 3 costs 400 and piece 5 costs 600. In the
                // first three categories only piece 0 departs from this; piece 1 there already
                // costs 200.
                shop->Pieces(c).push_back(Item("Piece", free ? 0 : 100 * (i + 1)));
            }
            GameObject* buy = Make("Buy");
            // The label has to be the button's first child, because BuyLabel finds it with
            // GetChild(0).
            TextOn("Label", buy->transform());
            shop->btnBuyList[size_t(c - 1)] = buy;
            shop->_gedgetContainer[size_t(c - 1)] = Make("Panel");
        }
        shop->btn_next = Make("Next");
        shop->TotalCoins = TextOn("Cash");
        shop->purchasesccessfully = Make("Bought");
        shop->unAableToPurchase = Make("Short");
        // Both messages are hidden before the first frame, so one that is active later was shown
        // by the shop.
        shop->purchasesccessfully->SetActive(false);
        shop->unAableToPurchase->SetActive(false);
        StepFrames(1);
    }
    // Step a frame after trying on or buying a piece before reading this, as the tests do; the
    // label is expected to be up to date by then, not within the click itself.
    std::string BuyLabel(int c) {
        return shop->btnBuyList[size_t(c - 1)]
            ->transform()
            ->GetChild(0)
            ->gameObject()
            ->GetComponent<Text>()
            ->text;
    }
    // Open, Wear and Buy turn a category number into the matching button handler, so that table
    // rows can loop over categories. A number that is not listed falls through to glasses, so a
    // wrong category in a row gives no error here.
    void Open(int c) {
        switch (c) {
            case ClotheStore::Shirts:
                return shop->btn_shirt();
            case ClotheStore::Pents:
                return shop->btn_pent();
            case ClotheStore::Skins:
                return shop->btn_face();
            case ClotheStore::Jackets:
                return shop->btn_jacket();
            case ClotheStore::Masks:
                return shop->btn_mask();
            case ClotheStore::Hats:
                return shop->btn_hat();
            default:
                return shop->btn_glasses();
        }
    }
    // The piece number counts from 0 within its category, the same index as in Pieces(c).
    void Wear(int c, int no) {
        switch (c) {
            case ClotheStore::Shirts:
                return shop->wear_shirt(no);
            case ClotheStore::Pents:
                return shop->wear_pents(no);
            case ClotheStore::Skins:
                return shop->wear_face(no);
            case ClotheStore::Jackets:
                return shop->wear_jacket(no);
            case ClotheStore::Masks:
                return shop->wear_mask(no);
            case ClotheStore::Hats:
                return shop->wear_hat(no);
            default:
                return shop->wear_glasses(no);
        }
    }
    // No piece is passed: what gets bought is the piece last tried on in that category, so Wear
    // has to come first.
    void Buy(int c) {
        switch (c) {
            case ClotheStore::Shirts:
                return shop->btn_buy_shirt();
            case ClotheStore::Pents:
                return shop->btn_buy_pent();
            case ClotheStore::Skins:
                return shop->btn_buy_skin();
            case ClotheStore::Jackets:
                return shop->btn_buy_jacket();
            case ClotheStore::Masks:
                return shop->btn_buy_mask();
            case ClotheStore::Hats:
                return shop->btn_buy_hat();
            default:
                return shop->btn_buy_glasses();
        }
    }
    bool NextShown() const { return shop->btn_next->activeSelf(); }
    // The component belongs to its game object. Once a test destroys that object this pointer must
    // not be used, and only the static ClotheStore functions remain.
    ClotheStore* shop = nullptr;
};

TEST_F(Wardrobe, TheBuyLabelAndContinueFollowThePieceUnderConsideration) {
    // Shirts and skins have no key for their free piece, so key index k stands for piece k + 1 and
    // Shirts[1] is piece 2. Masks, hats and jackets have a key for piece 0, and there the two
    // indexes are equal.
    PlayerPrefs::SetInt(K::Shirts[1], 1);  // shirt 2 owned
    Open(ClotheStore::Shirts);
    StepFrames(1);
    EXPECT_EQ(BuyLabel(ClotheStore::Shirts), "SHIRTS") << "the title until a piece is tried on";
    // Cash stays at 0 throughout, so the rows also show that a price is displayed whether or not
    // it can be paid. "WEARED" covers both the free piece 0 and the owned piece 2.
    struct Case {
        int category, piece;
        const char* label;
        bool next;
    } const cases[] = {
        {ClotheStore::Shirts, 0, "WEARED", true},      {ClotheStore::Shirts, 3, "BUY  $400", false},
        {ClotheStore::Shirts, 2, "WEARED", true},      {ClotheStore::Masks, 0, "BUY  $100", false},
        {ClotheStore::Jackets, 5, "BUY  $600", false}, {ClotheStore::Skins, 2, "BUY  $300", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.piece));
        // Open is skipped while the category is already showing, so the three shirt rows switch
        // between pieces within one visit.
        if (shop->openCategory() != c.category)
            Open(c.category);
        Wear(c.category, c.piece);
        StepFrames(1);
        EXPECT_EQ(BuyLabel(c.category), c.label);
        EXPECT_EQ(NextShown(), c.next);
        EXPECT_TRUE(shop->Pieces(c.category)[size_t(c.piece)]->activeSelf());
    }
    // Opening another category does not bring the continue button back.
    Open(ClotheStore::Hats);
    StepFrames(1);
    // The last row left the unowned skin 2 on, so the button was already hidden before the hats
    // were opened.
    EXPECT_FALSE(NextShown());
    EXPECT_EQ(shop->isFaceTemp, 2) << "the unowned piece stays tried on";
    EXPECT_EQ(shop->TotalCoins->text, "$ 0");
}

// Follows one purchase through its stages: cash, ownership and the message change within the
// click, the label, the continue button and the file are checked a frame later, and the holder
// gets the hat only when the message ends.
TEST_F(Wardrobe, APurchaseIsPaidStoredAtOnceAndReportedForTwoSeconds) {
    // Hat 1 costs 100 * 2 = 200, exactly the balance.
    SetCash(200);
    Open(ClotheStore::Hats);
    Wear(ClotheStore::Hats, 1);
    Buy(ClotheStore::Hats);
    EXPECT_EQ(Cash(), 0) << "the exact price leaves 0";
    EXPECT_EQ(PlayerPrefs::GetInt(K::Hats[1]), 1);
    EXPECT_TRUE(shop->purchasesccessfully->activeSelf());
    StepFrames(1);
    EXPECT_EQ(BuyLabel(ClotheStore::Hats), "WEARED");
    EXPECT_TRUE(NextShown());
    EXPECT_EQ(OnDisk(K::Hats[1]), 1) << "lasting at the end of the frame";
    EXPECT_EQ(OnDisk(K::CashReward), 0);
    EXPECT_TRUE(ClotheHolder::Instance->_hatHolder.empty()) << "recorded after the message";
    // The two advances straddle the 2-second limit: the message is still up after about 1.9 s and
    // gone after about 2.1 s.
    AdvanceSeconds(1.9f);
    EXPECT_TRUE(shop->purchasesccessfully->activeSelf());
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(shop->purchasesccessfully->activeSelf());
    EXPECT_EQ(ClotheHolder::Instance->_hatHolder, std::vector<int>{1});
}

// Nothing is sold for a free, owned, unpicked piece; too little cash shows the refusal only.
TEST_F(Wardrobe, WhatCannotBeSoldChangesNothing) {
    PlayerPrefs::SetInt(K::Masks[2], 1);
    struct Case {
        const char* what;
        int category, piece;
        bool refused;
    } const cases[] = {{"free shirt", ClotheStore::Shirts, 0, false},
                       {"owned mask", ClotheStore::Masks, 2, false},
                       {"nothing tried", ClotheStore::Glasses, -2, false},
                       {"too dear", ClotheStore::Jackets, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 550 would pay for mask 2 at 300, so that row can only be stopped by ownership; jacket 5
        // at 600 is the one row stopped by cash.
        SetCash(550);
        Open(c.category);
        // -2 is this table's mark for "try nothing on": Wear is skipped and Buy is pressed with no
        // piece chosen.
        if (c.piece != -2)
            Wear(c.category, c.piece);
        Buy(c.category);
        EXPECT_EQ(Cash(), 550);
        EXPECT_FALSE(shop->purchasesccessfully->activeSelf());
        EXPECT_EQ(shop->unAableToPurchase->activeSelf(), c.refused);
        // Also lets a refusal run out, so that the next row starts with both messages hidden.
        AdvanceSeconds(2.1f);
        EXPECT_FALSE(shop->unAableToPurchase->activeSelf());
    }
    EXPECT_EQ(PlayerPrefs::GetInt(K::Jackets[5]), 0);
}

// The city dresses the player in what was tried on last, the jacket too, after the shop closed.
TEST_F(Wardrobe, TheRecordTheCityReadsIsWhatWasTriedOnLast) {
    SetCash(1000);
    Open(ClotheStore::Jackets);
    // Jacket 2 costs 300, so the purchase goes through. The record is then checked against bought
    // and merely tried pieces alike.
    Wear(ClotheStore::Jackets, 2);
    Buy(ClotheStore::Jackets);
    Open(ClotheStore::Hats);
    Wear(ClotheStore::Hats, 0);
    Open(ClotheStore::Shirts);
    Wear(ClotheStore::Shirts, 4);  // tried, not bought: its index stays all the same
    ClotheStore::Record r = ClotheStore::Choice();
    EXPECT_EQ(r.jacketWorn, 2);
    EXPECT_EQ(r.isShirtTemp, 4);
    EXPECT_EQ(r.isHatTemp, 0);
    // From here on shop is no longer valid. Choice is static, which is what lets the record be
    // read after the component is gone.
    Destroy(shop->gameObject());
    StepFrames(1);
    r = ClotheStore::Choice();
    EXPECT_EQ(r.jacketWorn, 2) << "kept after the wardrobe's scene closed";
    EXPECT_EQ(r.isShirtTemp, 4);
    // A character chosen elsewhere is worn whole.
    ClotheStore::Wear({1, 2, 1, -1, 2, 0, 3});
    // The fifth value of the braced list must land in isHatTemp and the seventh in jacketWorn, so
    // these checks also guard the field order that the braces depend on.
    EXPECT_EQ(ClotheStore::Choice().jacketWorn, 3);
    EXPECT_EQ(ClotheStore::Choice().isHatTemp, 2);
}

TEST_F(Wardrobe, TheOwnedPiecesAreRecordedOnceEachWithTheirPieceIndex) {
    for (std::string_view key : {K::Shirts[0], K::Skins[1], K::Masks[0], K::Jackets[5]})
        PlayerPrefs::SetInt(key, 1);
    // The second call must add nothing: a save that simply appended would give {1, 1} for the
    // shirts.
    shop->ClotheInventorySaved();
    shop->ClotheInventorySaved();
    const ClotheHolder& h = *ClotheHolder::Instance;
    // Piece numbers are recorded, not key numbers: Shirts[0] becomes 1 and Skins[1] becomes 2,
    // while Masks[0] stays 0 and Jackets[5] stays 5.
    EXPECT_EQ(h._shirtHolder, std::vector<int>{1});
    EXPECT_EQ(h._faceHolder, std::vector<int>{2});
    EXPECT_EQ(h._maskHolder, std::vector<int>{0});
    EXPECT_EQ(h._jacketHolder, std::vector<int>{5});
    // A second holder gives way to the first.
    Make("Holder2")->AddComponent<ClotheHolder>();
    StepFrames(1);
    EXPECT_EQ(ClotheHolder::Instance, &h);
}

// ---- weapon shop --------------------------------------------------------------------------

class WeaponShop : public Shops {
protected:
    // Only the holder is made here. The shop waits for Open, so a test can first store which guns
    // are owned and then see how the shop starts from that.
    void SetUp() override {
        Shops::SetUp();
        holder = Make("DataHolder")->AddComponent<DataHolderScript>();
    }
    void Open() {
        GameObject* go = Make("GunShop");
        // The object stays inactive until its fields are filled, so the component does not become
        // active with unset references. Activating it earlier would change what its start-up code
        // sees.
        go->SetActive(false);
        shop = go->AddComponent<GunSelection>();
        // The guns carry no price tag, so the prices the tests expect come from the shop itself.
        // The reference in the loop is needed to fill the shop's own slots.
        for (auto& g : shop->Guns) g = Make("Gun");
        shop->btnNext = Make("Next");
        shop->btnBuy = Make("Buy");
        shop->rate_bar = Make("Plate");
        shop->TotalCoins = TextOn("Cash");
        shop->car_rates = TextOn("Price");
        shop->purchasesccessfully = Make("Bought");
        shop->unAableToPurchase = Make("Short");
        go->SetActive(true);
        StepFrames(1);
    }
    // Guns are numbered from 0 but their keys from 1: gun 3, the minigun, is stored under K::Gun4.
    // A frame is stepped here, so checks can follow at once.
    void Pick(int n) {
        switch (n) {
            case 0:
                shop->pistol();
                break;
            case 1:
                shop->smg();
                break;
            case 2:
                shop->ar15();
                break;
            case 3:
                shop->minigun();
                break;
            default:
                shop->rpg();
                break;
        }
        StepFrames(1);
    }
    GunSelection* shop = nullptr;
    DataHolderScript* holder = nullptr;
};

TEST_F(WeaponShop, EachGunShowsItsPriceAndTheButtonItsStateCalls) {
    PlayerPrefs::SetInt(K::Gun4, 1);  // the minigun owned
    Open();
    // Owning the minigun swaps the buy button for the continue button and hides the plate; the
    // free pistol also offers continue but keeps its plate. The texts are compared exactly, so the
    // space in "$ 1500" counts.
    struct Case {
        int gun;
        const char* price;
        bool buy, next, plate;
    } const cases[] = {{1, "$500", true, false, true},
                       {2, "$1000", true, false, true},
                       {3, "$ 1500", false, true, false},
                       {4, "$2000", true, false, true},
                       {0, "Free", false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        Pick(c.gun);
        EXPECT_EQ(shop->car_rates->text, c.price);
        EXPECT_EQ(shop->btnBuy->activeSelf(), c.buy);
        EXPECT_EQ(shop->btnNext->activeSelf(), c.next);
        EXPECT_EQ(shop->rate_bar->activeSelf(), c.plate);
        EXPECT_TRUE(shop->Guns[size_t(c.gun)]->activeSelf());
    }
    // The pistol is not listed, although it needs no purchase.
    EXPECT_EQ(holder->weaonHolder, std::vector<int>{3}) << "a gun owned before is in the cycle at once";
}

TEST_F(WeaponShop, AGunBoughtJoinsTheCycleAfterItsMessageOnceAndInTheOrderBought) {
    // 2000 covers the minigun at 1500 and then the smg at 500, with nothing left for a second
    // charge.
    SetCash(2000);
    Open();
    Pick(3);
    shop->btn_buy();
    EXPECT_EQ(Cash(), 500);
    EXPECT_TRUE(holder->weaonHolder.empty());
    AdvanceSeconds(1);
    Pick(1);
    shop->btn_buy();
    EXPECT_EQ(Cash(), 0) << "the exact price leaves 0";
    shop->btn_buy();  // owned now: nothing
    EXPECT_EQ(Cash(), 0);
    // Two waits overlap. The minigun was bought at about 0 s and the smg at about 1 s, each
    // recorded 2 s later: at about 2.1 s only gun 3 is listed, and at about 3.2 s gun 1 follows.
    AdvanceSeconds(1.1f);
    EXPECT_EQ(holder->weaonHolder, std::vector<int>{3});
    AdvanceSeconds(1.1f);
    EXPECT_EQ(holder->weaonHolder, (std::vector<int>{3, 1}));
    // Saving again neither duplicates entries nor sorts them: {3, 1} keeps the order of purchase.
    shop->GunInventorySaved();
    EXPECT_EQ(holder->weaonHolder, (std::vector<int>{3, 1}));
    EXPECT_EQ(OnDisk(K::Gun2), 1);
    EXPECT_EQ(OnDisk(K::Gun4), 1);
    // Short of cash: the refusal for 2 seconds, nothing stored.
    Pick(4);
    // The balance is 0 here and this gun costs 2000.
    shop->btn_buy();
    EXPECT_TRUE(shop->unAableToPurchase->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(K::Gun5), 0);
    AdvanceSeconds(2.1f);
    EXPECT_FALSE(shop->unAableToPurchase->activeSelf());
    EXPECT_EQ(holder->weaonHolder.size(), 2u);
}

// ---- character shop -----------------------------------------------------------------------

class CharacterShop : public Shops {
protected:
    void SetUp() override {
        Shops::SetUp();
        GameObject* go = Make("CharacterShop");
        // Kept inactive for the same reason as the weapon shop: characters, looks and screens must
        // be in place before the component starts.
        go->SetActive(false);
        shop = go->AddComponent<VehicleSelection>();
        const int prices[3] = {0, 2500, 5000};
        for (int i = 0; i < 3; ++i) {
            shop->vehicles.push_back(Item("Character", prices[i]));
            ClotheStore::Record look;
            // looks runs parallel to vehicles, with look i belonging to character i. Giving each a
            // different jacket number lets a test tell which look was applied.
            look.jacketWorn = i;
            shop->looks.push_back(look);
        }
        shop->pointsTxt = TextOn("Cash");
        shop->priceTxt = TextOn("Price");
        shop->NextVehicleBtn = Make("NextBtn")->AddComponent<Button>();
        shop->PrevVehicleBtn = Make("PrevBtn")->AddComponent<Button>();
        shop->BuyBtn = Make("Buy");
        shop->SelectBtn = Make("Select");
        shop->lockedTxt = Make("Locked");
        shop->notEnoughPointsTxt = Make("Short");
        shop->notEnoughPointsTxt->SetActive(false);
        shop->mainMenuScreen = Make("Main");
        shop->playerSelectionScreen = Make("Selection");
        go->SetActive(true);
        StepFrames(1);
    }
    VehicleSelection* shop = nullptr;
};

TEST_F(CharacterShop, SteppingStopsAtTheEndsAndTheButtonsSayWhereItCanGo) {
    EXPECT_TRUE(shop->mainMenuScreen->activeSelf());
    EXPECT_FALSE(shop->playerSelectionScreen->activeSelf());
    // The flag is still 0 because the selection has not been shown yet; the check after
    // ShowScreens finds it set.
    EXPECT_EQ(PlayerPrefs::GetInt(K::VehicleUnlocked(0)), 0);
    shop->ShowScreens("playerselection");
    EXPECT_EQ(shop->vehicleCount, 1) << "entering steps forward once";
    EXPECT_EQ(PlayerPrefs::GetInt(K::VehicleUnlocked(0)), 1) << "the first character is owned on any refresh";
    // The walk starts at 1 in the range 0 to 2. Each end is stepped against twice, so the position
    // must stop there and not wrap round; going back is offered above 0 and going forward below 2.
    struct Step {
        bool forward;
        int count;
        bool prev, next;
    } const steps[] = {{true, 2, true, false},
                       {true, 2, true, false},
                       {false, 1, true, true},
                       {false, 0, false, true},
                       {false, 0, false, true}};
    for (const Step& s : steps) {
        if (s.forward)
            shop->NextVehicle();
        else
            shop->PrevVehicle();
        EXPECT_EQ(shop->vehicleCount, s.count);
        EXPECT_EQ(shop->PrevVehicleBtn->interactable, s.prev) << s.count;
        EXPECT_EQ(shop->NextVehicleBtn->interactable, s.next) << s.count;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shop->vehicles[size_t(i)]->activeSelf(), i == s.count);
    }
    EXPECT_EQ(shop->priceTxt->text, "0");
    EXPECT_TRUE(shop->SelectBtn->activeSelf());
    EXPECT_FALSE(shop->BuyBtn->activeSelf());
}

TEST_F(CharacterShop, ABuyIsPaidAndSavedAtOnceAndTheChosenCharacterIsTheLookPlayed) {
    // Entering the selection lands on character 1, priced 2500, so this balance is one short.
    SetCash(2499);
    shop->ShowScreens("playerselection");
    EXPECT_EQ(shop->priceTxt->text, "2500");
    EXPECT_TRUE(shop->lockedTxt->activeSelf());
    shop->BuyVehicleViaPoints();
    EXPECT_TRUE(shop->notEnoughPointsTxt->activeSelf());
    EXPECT_EQ(Cash(), 2499);
    // The refusal lasts a shorter time here than in the wardrobe and the weapon shop: it is gone
    // after 1.1 s.
    AdvanceSeconds(1.1f);
    EXPECT_FALSE(shop->notEnoughPointsTxt->activeSelf());
    SetCash(2500);
    shop->BuyVehicleViaPoints();
    EXPECT_EQ(Cash(), 0) << "the exact price leaves 0";
    // No frame is stepped between the purchase and this read, so the purchase itself has to write
    // the file. The wardrobe test reads the file only after a frame.
    EXPECT_EQ(OnDisk(K::VehicleUnlocked(1)), 1) << "saved at once";
    EXPECT_EQ(OnDisk(K::CashReward), 0);
    EXPECT_FALSE(shop->BuyBtn->activeSelf());
    EXPECT_TRUE(shop->SelectBtn->activeSelf());
    EXPECT_FALSE(shop->lockedTxt->activeSelf());
    // The balance is raised far above the price so that a second sale would show up as lost cash
    // and could not be mistaken for a refusal.
    SetCash(9000);
    shop->BuyVehicleViaPoints();
    EXPECT_EQ(Cash(), 9000) << "an owned character is not sold again";
    shop->SelectVehicle();
    EXPECT_EQ(PlayerPrefs::GetInt(K::PlayerSelected), 1);
    EXPECT_EQ(ClotheStore::Choice().jacketWorn, 1);
}

// ---- item shop ----------------------------------------------------------------------------

class ItemShop : public Shops {
protected:
    void SetUp() override {
        Shops::SetUp();
        shop = Make("ItemShop")->AddComponent<Store>();
        // An item's place in the price list is its position in the category, which is also the
        // number under which ownership is stored.
        auto list = [this](std::vector<int> prices) {
            std::vector<Ref<GameObject>> items;
            for (int p : prices) items.push_back(Item("Item", p));
            return items;
        };
        shop->_shirt = list({0, 100, 200, 300});
        shop->_pent = list({0, 100, 200});
        shop->_face = list({0, 80});
        shop->_mask = list({90, 60, 70});
        shop->_hat = list({220, -1, 240});  // the middle hat has no price tag
        shop->_glasses = list({50, 55, 65});
        shop->btn_left = Make("Left")->AddComponent<Button>();
        shop->btn_right = Make("Right")->AddComponent<Button>();
        shop->btn_next = Make("Next");
        // This shop keeps the continue button visible and switches its interactable flag, so the
        // object needs a Button component, which NextOn reads.
        shop->btn_next->AddComponent<Button>();
        shop->priceTx = TextOn("Price");
        shop->totalCash = TextOn("Cash");
        shop->notEnoughPointsTxt = Make("Short");
        shop->purchaseScuessfullTxt = Make("Bought");
        shop->notEnoughPointsTxt->SetActive(false);
        shop->purchaseScuessfullTxt->SetActive(false);
        StepFrames(1);
    }
    bool NextOn() { return shop->btn_next->GetComponent<Button>()->interactable; }
    Store* shop = nullptr;
};

TEST_F(ItemShop, OpeningLabelsHoldUntilTheFirstBrowse) {
    // Each handler is a member function pointer held in a std::function, so c.open(*shop) calls it
    // on the fixture's shop. The label on opening need not be the item's price: the first mask is
    // tagged 90 but opens as "$ 30".
    struct Case {
        std::function<void(Store&)> open;
        const char* label;
        int stored;
    } const cases[] = {{&Store::Select_Shirt, "Weared", 1},
                       {&Store::Select_Face, "Skin", 3},
                       {&Store::Select_Mask, "$ 30", 4},
                       {&Store::Select_hat, "$ 220", 5},
                       {&Store::Select_glasses, "$ 50", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.open(*shop);
        EXPECT_EQ(shop->priceTx->text, c.label);
        EXPECT_EQ(PlayerPrefs::GetInt(K::PurchaseString), c.stored);
        EXPECT_FALSE(shop->btn_left->interactable);
        EXPECT_TRUE(shop->btn_right->interactable);
        EXPECT_TRUE(shop->genericArray[0]->activeSelf());
    }
    // The masks again: the first browse shows the real price of the second mask.
    shop->Select_Mask();
    // Position 1 holds the mask tagged 60, and from here the label follows the item being browsed.
    shop->NextClick();
    EXPECT_EQ(shop->priceTx->text, "$ 60");
    EXPECT_FALSE(NextOn());
    shop->PreviousClick();
    EXPECT_EQ(shop->priceTx->text, "Weared") << "position 0 is always owned";
    EXPECT_TRUE(NextOn());
}

// Ownership is stored by position alone, without the category, so buying shirt 2 also makes
// glasses 2 and hat 2 owned.
TEST_F(ItemShop, APositionBoughtInOneCategoryIsOwnedInEvery) {
    SetCash(200);
    shop->Select_Shirt();
    shop->NextClick();
    shop->NextClick();
    EXPECT_EQ(shop->priceTx->text, "$ 200");
    shop->BuyVehicleViaPoints();
    EXPECT_EQ(Cash(), 0) << "the exact price leaves 0";
    EXPECT_EQ(OnDisk(K::PurchaseStringUnlocked(2)), 1) << "saved at once";
    EXPECT_TRUE(shop->purchaseScuessfullTxt->activeSelf());
    EXPECT_EQ(shop->priceTx->text, "Weared");
    AdvanceSeconds(1.1f);
    EXPECT_FALSE(shop->purchaseScuessfullTxt->activeSelf());
    shop->Select_glasses();
    shop->NextClick();
    shop->NextClick();
    // Glasses 2 are tagged 65 and were never bought; the flag set by the shirt at position 2 is
    // what makes them owned.
    EXPECT_EQ(shop->priceTx->text, "Weared");
    EXPECT_TRUE(NextOn());
    EXPECT_FALSE(shop->btn_right->interactable) << "the last glasses";
    shop->NextClick();
    // The click at the end of the three glasses leaves the position at 2, so the index stays
    // inside the list.
    EXPECT_EQ(shop->refracneCounter, 2);
    // An untagged item counts as owned; an owned one is not sold again; short cash refuses.
    SetCash(100);
    shop->Select_hat();
    shop->NextClick();
    EXPECT_EQ(shop->priceTx->text, "Weared");
    shop->BuyVehicleViaPoints();
    shop->NextClick();
    // Hat 2 costs 240 and the balance is 100, yet no refusal appears, because ownership at
    // position 2 is settled before the cash is looked at.
    shop->BuyVehicleViaPoints();
    EXPECT_EQ(Cash(), 100);
    EXPECT_FALSE(shop->purchaseScuessfullTxt->activeSelf());
    EXPECT_FALSE(shop->notEnoughPointsTxt->activeSelf());
    shop->Select_Face();
    shop->NextClick();
    // The face at position 1 costs 80, so 79 is one short. The balance is lowered after browsing,
    // which shows that it is read when the purchase is made.
    SetCash(79);
    shop->BuyVehicleViaPoints();
    EXPECT_TRUE(shop->notEnoughPointsTxt->activeSelf());
    // Also shows that the untagged hat at position 1 counted as owned without its flag being
    // stored; otherwise this face would have been owned too.
    EXPECT_EQ(PlayerPrefs::GetInt(K::PurchaseStringUnlocked(1)), 0);
    EXPECT_EQ(Cash(), 79);
}

}  // namespace
}  // namespace nh::testing
