#pragma once
#include <array>
#include <string>
#include <string_view>

// Every name the game keeps in the progress store. All values are 32-bit ints; a key never
// written reads as 0. Code elsewhere names keys only through this file.
namespace nh::ProgressKeys {

// Progress, cash and flags.
inline constexpr std::string_view CashReward = "CashReward";          // cash balance, 0 and up
inline constexpr std::string_view LevelsDone = "LevelsDone";          // missions won, 0 to 10
inline constexpr std::string_view CurrentLevel = "CurrentLevel";      // mission the next call starts, from 0
inline constexpr std::string_view GameCompleted = "GameCompleted";    // 1 once mission 8 is won
inline constexpr std::string_view WelcomReward = "WelcomReward";      // 1 once the welcome panel was shown
inline constexpr std::string_view IsFirstTime = "IsFirstTime";        // 1 once first-run consent was accepted
inline constexpr std::string_view Music = "Music";                    // 1 = music off, anything else = on
inline constexpr std::string_view Sound = "Sound";                    // 1 = effects off, anything else = on
inline constexpr std::string_view PlayerSelected = "PlayerSelected";  // character last chosen in the shop
inline constexpr std::string_view PurchaseString = "purchase_String";  // category last opened, 1 to 6

// Weapon shop guns 1 to 4 owned (1); gun 0 is always owned and has no key.
inline constexpr std::string_view Gun2 = "Gun2";
inline constexpr std::string_view Gun3 = "Gun3";
inline constexpr std::string_view Gun4 = "Gun4";
inline constexpr std::string_view Gun5 = "Gun5";
// Indexed by shop gun number minus 1.
inline constexpr std::array<std::string_view, 4> Guns = {Gun2, Gun3, Gun4, Gun5};

// Wardrobe pieces owned (1 = owned); index i holds piece i + 1 of the category.
inline constexpr std::array<std::string_view, 5> Shirts = {"shirt1", "shirt2", "shirt3", "shirt4", "shirt5"};
inline constexpr std::array<std::string_view, 5> Trousers = {"pent1", "pent2", "pent3", "pent4", "pent5"};
inline constexpr std::array<std::string_view, 2> Skins = {"skin1", "skin2"};
inline constexpr std::array<std::string_view, 6> Masks = {"mask1", "mask2", "mask3",
                                                          "mask4", "mask5", "mask6"};
inline constexpr std::array<std::string_view, 3> Hats = {"hat1", "hat2", "hat3"};
inline constexpr std::array<std::string_view, 3> Glasses = {"glasses1", "glasses2", "glasses3"};
inline constexpr std::array<std::string_view, 6> Jackets = {"jacket1", "jacket2", "jacket3",
                                                            "jacket4", "jacket5", "jacket6"};

inline constexpr std::string_view UnlockedSuffix = "Unlocked";
inline constexpr std::string_view VehiclePrefix = "Vehicle";
inline constexpr std::string_view PurchaseStringPrefix = "purchase_String";

// Character n owned (non-zero): "Vehicle" + n + "Unlocked", n in plain decimal.
std::string VehicleUnlocked(int n);
// Item at position n of the shown category list owned (non-zero); the category is not part of it.
std::string PurchaseStringUnlocked(int n);

// Every fixed key above, for tools and checks that walk the whole schema.
inline constexpr std::array<std::string_view, 44> AllFixed = {
    CashReward,  LevelsDone,     CurrentLevel,   GameCompleted, WelcomReward, IsFirstTime, Music,
    Sound,       PlayerSelected, PurchaseString, Gun2,          Gun3,         Gun4,        Gun5,
    Shirts[0],   Shirts[1],      Shirts[2],      Shirts[3],     Shirts[4],    Trousers[0], Trousers[1],
    Trousers[2], Trousers[3],    Trousers[4],    Skins[0],      Skins[1],     Masks[0],    Masks[1],
    Masks[2],    Masks[3],       Masks[4],       Masks[5],      Hats[0],      Hats[1],     Hats[2],
    Glasses[0],  Glasses[1],     Glasses[2],     Jackets[0],    Jackets[1],   Jackets[2],  Jackets[3],
    Jackets[4],  Jackets[5]};

}  // namespace nh::ProgressKeys
