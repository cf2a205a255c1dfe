/*
 * Pins down the names under which progress is saved: those formed from an index, the numbered
 * wardrobe pieces and the full fixed list. The expected names are written out as literals or built
 * from a stem in the test, so renaming a key in the header makes a test fail instead of passing
 * unnoticed.
 */
#include "game/progress/ProgressKeys.hpp"

#include <gtest/gtest.h>

#include <set>

namespace nh {
namespace {

namespace K = ProgressKeys;

TEST(ProgressKeys, FormedKeysUsePlainDecimalIndices) {
    struct Case {
        int n;
        const char* vehicle;
        const char* item;
    };
    // Indices of two and three digits show that numbers are neither padded nor cut.
    const Case cases[] = {
        {0, "Vehicle0Unlocked", "purchase_String0Unlocked"},
        {2, "Vehicle2Unlocked", "purchase_String2Unlocked"},
        {12, "Vehicle12Unlocked", "purchase_String12Unlocked"},
        {105, "Vehicle105Unlocked", "purchase_String105Unlocked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(K::VehicleUnlocked(c.n), c.vehicle);
        EXPECT_EQ(K::PurchaseStringUnlocked(c.n), c.item);
    }
}

TEST(ProgressKeys, WardrobeHasThirtyNumberedPieces) {
    // Pieces count from 1 while the array counts from 0, so five shirts run from "shirt1" to
    // "shirt5". A wrong size leaves the lambda before the names are compared.
    auto check = [](const auto& keys, std::string_view stem, size_t count) {
        ASSERT_EQ(keys.size(), count) << stem;
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(keys[i], std::string(stem) + std::to_string(i + 1));
    };
    check(K::Shirts, "shirt", 5);
    check(K::Trousers, "pent", 5);
    check(K::Skins, "skin", 2);
    check(K::Masks, "mask", 6);
    check(K::Hats, "hat", 3);
    check(K::Glasses, "glasses", 3);
    check(K::Jackets, "jacket", 6);
    EXPECT_EQ(K::Shirts.size() + K::Trousers.size() + K::Skins.size() + K::Masks.size() + K::Hats.size() +
                  K::Glasses.size() + K::Jackets.size(),
              30u);
}

// The names are a stored format: a changed letter would orphan players' progress.
TEST(ProgressKeys, FixedKeysAreExactlyTheStoredNames) {
    const std::set<std::string_view> expected = {
        "CashReward",  "LevelsDone", "CurrentLevel", "GameCompleted",  "WelcomReward",
        "IsFirstTime", "Music",      "Sound",        "PlayerSelected", "purchase_String",
        "Gun2",        "Gun3",       "Gun4",         "Gun5",           "shirt1",
        "shirt2",      "shirt3",     "shirt4",       "shirt5",         "pent1",
        "pent2",       "pent3",      "pent4",        "pent5",          "skin1",
        "skin2",       "mask1",      "mask2",        "mask3",          "mask4",
        "mask5",       "mask6",      "hat1",         "hat2",           "hat3",
        "glasses1",    "glasses2",   "glasses3",     "jacket1",        "jacket2",
        "jacket3",     "jacket4",    "jacket5",      "jacket6"};
    const std::set<std::string_view> all(K::AllFixed.begin(), K::AllFixed.end());
    // A set drops duplicates, so comparing the sets alone would miss a key listed twice; the sizes
    // reveal it.
    EXPECT_EQ(all.size(), K::AllFixed.size()) << "a key is listed twice";
    EXPECT_EQ(all, expected);
    // Gun numbers start at 2, so index i holds gun i + 2.
    EXPECT_EQ(K::Guns[0], "Gun2");
    EXPECT_EQ(K::Guns[3], "Gun5");
}

}  // namespace
}  // namespace nh
