/*
 * Plays the shops from outside, by touch, keys and pad, and checks three places for each purchase:
 * the labels on screen, the stored preferences and the player built in the city. The fixture adds
 * ways to press a control by focus, to read labels and to see which clothes and weapons the player
 * has. Prices mostly come from the model tables, so the sums follow them. Relaunch tears the
 * engine down and builds it again, so scene objects fetched before it must be looked up anew.
 */
#include <string>

#include "content/models/CharacterModels.hpp"
#include "content/models/OutfitModels.hpp"
#include "content/models/PlayerParts.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UINavigation.hpp"
#include "game/menus/GunSelection.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "tests/content/scenes/MenuScenesFixture.hpp"
#include "tests/support/StaticReset.hpp"

namespace nh::testing {

namespace {

namespace K = ProgressKeys;
using Cat = OutfitModels::Category;

// Adds the shop steps to the menu fixture, which supplies the engine, the save folder and the tap
// helpers.
class ShopScenes : public MenuScenes {
protected:
    // The app closes and starts again on the same save folder.
    void Relaunch() {
        // The quit message comes first, while the app still runs, so that it can store its
        // preferences. Statics are cleared between teardown and setup, or the new app would begin
        // with the old one's state.
        engine().SendApplicationQuit();
        MenuScenes::TearDown();
        ResetStatics();
        MenuScenes::SetUp();
    }
    // Keys alone: Tab moves the focus until it is on `name`, Return presses it.
    void PressByKeys(const std::string& name) {
        UINavigation& nav = ui->navigation();
        for (int i = 0; i < 40; ++i) {
            Selectable* f = nav.focused();
            // Being on the control is not enough: the focus must also be shown. A menu may start
            // with its focus on the right control but hidden, and then another Tab is sent instead
            // of Return.
            if (f && f->gameObject()->name == name && nav.showFocus()) {
                TapKey(KeyCode::Return);
                StepFrames(1);
                return;
            }
            TapKey(KeyCode::Tab);
        }
        FAIL() << "the focus never reached " << name;
    }
    // A pad alone: the d-pad moves the focus until it is on `name`, A presses it.
    void PressByPad(const std::string& name) {
        UINavigation& nav = ui->navigation();
        // Each direction is tried three times before the next: steps 0 to 2 go right, 3 to 5 down,
        // 6 to 8 left, 9 to 11 up, then right again. The 40 steps allow three such rounds and a
        // bit, with the focus checked before every press.
        const GamepadButton order[] = {GamepadButton::DpadRight, GamepadButton::DpadDown,
                                       GamepadButton::DpadLeft, GamepadButton::DpadUp};
        for (int i = 0; i < 40; ++i) {
            Selectable* f = nav.focused();
            if (f && f->gameObject()->name == name && nav.showFocus()) {
                PadTap(GamepadButton::A);
                StepFrames(1);
                return;
            }
            PadTap(order[(i / 3) % 4]);
        }
        FAIL() << "the focus never reached " << name;
    }
    // Uses pad 1, so a test must add a gamepad with that id first. Press and release get a frame
    // each, so that they are seen as two separate changes.
    void PadTap(GamepadButton b) {
        Inject(InputEvent::PadButton(1, b, true));
        StepFrames(1);
        Inject(InputEvent::PadButton(1, b, false));
        StepFrames(1);
    }
    std::string TextOf(const std::string& label, GameObject* under = nullptr) {
        GameObject* go = Shown(label, under);
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The player in use is taken to be the first child of mainPlayers. Returns null before a city
    // is loaded or while that holder is empty.
    PlayerParts* CityPlayer() {
        GameManager* gm = GameManager::instance;
        if (!gm || !gm->mainPlayers || gm->mainPlayers->children().empty())
            return nullptr;
        return gm->mainPlayers->GetChild(0)->gameObject()->GetComponent<PlayerParts>();
    }
    // Returns the index of the first active piece, skipping empty slots, or -1 when nothing of the
    // kind is worn.
    static int Worn(const std::vector<Ref<GameObject>>& pieces) {
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i] && pieces[i]->activeSelf())
                return int(i);
        return -1;
    }
    void EnterCity() {
        ASSERT_TRUE(WaitFor("GamePlay3", 30));
        StepFrames(2);
        Tap("Play", UIManager::instance->landingInstructionPanel.get());
        AdvanceSeconds(0.5f);
        ASSERT_TRUE(GameManager::instance->activePlayer);
    }
    // The weapons the switch key steps through, from the pistol round to the pistol again.
    std::vector<int> WeaponCycle() {
        // Stops when the first weapon comes round again and leaves that repeat out. With the
        // pistol and the sub-machine gun, X goes from 0 to 1 and back to 0, giving {0, 1}. Six
        // presses at most keep a cycle that does not close from looping forever.
        std::vector<int> seen;
        PlayerController* pc = PlayerController::instance;
        if (!pc)
            return seen;
        seen.push_back(pc->weaponCounter);
        for (int i = 0; i < 6; ++i) {
            TapKey(KeyCode::X);
            StepFrames(1);
            if (pc->weaponCounter == seen.front())
                break;
            seen.push_back(pc->weaponCounter);
        }
        return seen;
    }
};

// From a fresh save with 2,000 cash: a jacket and a hat bought by touch, the sub-machine gun by
// keys, the rifle refused; the city dresses and arms the player; a relaunch keeps it all.
TEST_F(ShopScenes, WhatIsBoughtIsWornAndCarriedIntoTheCityAndOutlivesARelaunch) {
    // Marks the welcome gift as already given, so neither its panel nor its cash gets in the way
    // of the sums below.
    PlayerPrefs::SetInt(K::WelcomReward, 1);
    PlayerPrefs::SetInt(K::CashReward, 2000);
    const int jacket = OutfitModels::Price(Cat::Jacket, 1), hat = OutfitModels::Price(Cat::Hat, 0);
    ASSERT_TRUE(engine().sceneManager().LoadNow("Menu"));
    StepFrames(2);
    Tap("Play");
    ASSERT_TRUE(WaitFor("Store", 10));
    StepFrames(2);
    EXPECT_EQ(TextOf("Cash"), "$ 2000");

    Tap("JacketsTab");
    Tap("JacketsPiece1");
    // The label is looked up under the Buy button, because other controls may have a Caption of
    // their own.
    EXPECT_EQ(TextOf("Caption", Shown("Buy")), "BUY  $" + std::to_string(jacket));
    EXPECT_EQ(Shown("Continue"), nullptr) << "an unowned piece cannot be taken out";
    Tap("Buy");
    EXPECT_NE(Shown("Purchased"), nullptr);
    // Buying also puts the piece on, so the button changes without a further tap.
    EXPECT_EQ(TextOf("Caption", Shown("Buy")), "WEARED");
    EXPECT_NE(Shown("Continue"), nullptr);
    Tap("HatsTab");
    Tap("HatsPiece0");
    Tap("Buy");
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 2000 - jacket - hat);
    EXPECT_EQ(TextOf("Status", Shown("HatsPiece0")), "OWNED");
    // The message was up right after the purchase and must have gone by itself after 2.1 seconds.
    AdvanceSeconds(2.1f);
    EXPECT_EQ(Shown("Purchased"), nullptr);
    Tap("Continue");
    ASSERT_TRUE(WaitFor("GunSelection", 10));
    StepFrames(2);

    // The gun shop by keys alone.
    PressByKeys("SmgTab");
    EXPECT_EQ(TextOf("Price", Shown("PricePlate")), "$500");
    PressByKeys("Buy");
    // The 500 is the price just read from the plate.
    const int left = 2000 - jacket - hat - 500;
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), left);
    EXPECT_TRUE(DataHolderScript::Instance->weaonHolder.empty()) << "joins the cycle after its message";
    AdvanceSeconds(2.1f);
    // The list holds the bought gun alone. The pistol, weapon 0, is not in it, yet the city's
    // cycle below still starts with it.
    EXPECT_EQ(DataHolderScript::Instance->weaonHolder, std::vector<int>{1});
    // Too little for the rifle: refused, nothing spent or stored.
    ASSERT_LT(left, 1000);
    Tap("Ar15Tab");
    Tap("Buy");
    EXPECT_NE(Shown("NotEnoughCash"), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), left);
    EXPECT_EQ(PlayerPrefs::GetInt(K::Gun3), 0);
    EXPECT_EQ(Shown("Continue"), nullptr) << "no continue on an unowned gun";
    // Continue is hidden while an unowned gun is selected, so the selection must go back to one
    // the player has.
    Tap("PistolTab");
    Tap("Continue");
    EnterCity();
    PlayerParts* parts = CityPlayer();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(Worn(parts->jackets), 1);
    EXPECT_EQ(Worn(parts->hats), 0);
    // No shirt was bought, so the player still wears piece 0.
    EXPECT_EQ(Worn(parts->shirts), 0);
    EXPECT_EQ(WeaponCycle(), (std::vector<int>{0, 1}));

    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), left);
    PlayerPrefs::SetInt(K::WelcomReward, 1);
    ASSERT_TRUE(engine().sceneManager().LoadNow("Menu"));
    StepFrames(2);
    Tap("Play");
    ASSERT_TRUE(WaitFor("Store", 10));
    StepFrames(2);
    Tap("JacketsTab");
    EXPECT_EQ(TextOf("Status", Shown("JacketsPiece1")), "OWNED");
    Tap("JacketsPiece1");
    EXPECT_EQ(TextOf("Caption", Shown("Buy")), "WEARED");
    Tap("HatsTab");
    Tap("HatsPiece0");
    EXPECT_EQ(TextOf("Caption", Shown("Buy")), "WEARED");
    Tap("Continue");
    ASSERT_TRUE(WaitFor("GunSelection", 10));
    StepFrames(2);
    // Unlike right after the purchase, no waiting is needed: the list is filled from the stored
    // guns when the shop opens.
    EXPECT_EQ(DataHolderScript::Instance->weaonHolder, std::vector<int>{1})
        << "owned guns are in the cycle at once";
    EXPECT_EQ(TextOf("Status", Shown("SmgTab")), "OWNED");
    Tap("Continue");
    EnterCity();
    // The earlier pointer belonged to the engine that Relaunch destroyed, so it must be fetched
    // again before use.
    parts = CityPlayer();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(Worn(parts->jackets), 1);
    EXPECT_EQ(Worn(parts->hats), 0);
    EXPECT_EQ(WeaponCycle(), (std::vector<int>{0, 1}));
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), left);
}

// The chapter route by pad alone: a character refused, then bought, chosen and played.
TEST_F(ShopScenes, ACharacterBoughtAndChosenIsTheOnePlayed) {
    PlayerPrefs::SetInt(K::WelcomReward, 1);
    PlayerPrefs::SetInt(K::CashReward, 2000);
    // The id matches the one PadTap sends; the pad has to be known before its buttons are pressed.
    Inject(InputEvent::GamepadAdded(1));
    ASSERT_TRUE(engine().sceneManager().LoadNow("MainSelection"));
    StepFrames(2);
    PressByPad("Characters");
    EXPECT_EQ(TextOf("Name"), "AGENT");
    EXPECT_EQ(TextOf("Price"), std::to_string(CharacterModels::PlayablePrice(1)));
    // A character not yet owned shows the lock and Buy in place of Select.
    EXPECT_NE(Shown("Locked"), nullptr);
    EXPECT_EQ(Shown("Select"), nullptr);
    PressByPad("Buy");
    EXPECT_NE(Shown("NotEnoughCash"), nullptr) << "2,000 is short of the agent";
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 2000);
    AdvanceSeconds(1.1f);
    EXPECT_EQ(Shown("NotEnoughCash"), nullptr);

    // The cash is set to exactly the price, which tests the boundary: an equal amount is enough
    // and leaves 0.
    PlayerPrefs::SetInt(K::CashReward, CharacterModels::PlayablePrice(1));
    PressByPad("Buy");
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 0);
    EXPECT_EQ(Shown("Buy"), nullptr);
    PressByPad("Select");
    ASSERT_TRUE(WaitFor("LevelSelection", 10));
    EXPECT_EQ(PlayerPrefs::GetInt(K::PlayerSelected), 1);
    StepFrames(2);
    Tap("Chapter1");
    // The chapter opens GamePlay, whereas EnterCity waits for GamePlay3, so the landing steps are
    // written out here.
    ASSERT_TRUE(WaitFor("GamePlay", 30));
    StepFrames(2);
    Tap("Play", UIManager::instance->landingInstructionPanel.get());
    AdvanceSeconds(0.5f);
    PlayerParts* parts = CityPlayer();
    ASSERT_NE(parts, nullptr);
    // The expected pieces come from the character's own outfit table, so this checks that the
    // choice reached the model in the city.
    const OutfitModels::Worn agent = CharacterModels::PlayableOutfit(1);
    EXPECT_EQ(Worn(parts->shirts), agent.shirt);
    EXPECT_EQ(Worn(parts->pents), agent.pent);
    EXPECT_EQ(Worn(parts->faces), agent.face);
    EXPECT_EQ(Worn(parts->jackets), agent.jacket);
    EXPECT_EQ(Worn(parts->glasses), agent.glasses);

    // Lasting: a relaunch finds the agent owned.
    Relaunch();
    // Despite the key's name, this is where owning character 1 is stored.
    EXPECT_EQ(PlayerPrefs::GetInt(K::VehicleUnlocked(1)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 0);
}

// The item shop: a position bought with the exact cash is owned in every category.
TEST_F(ShopScenes, TheItemShopSellsByPositionAndLeadsToTheGunShop) {
    // Gives exactly the price of the mask at position 1, so the purchase leaves nothing for a
    // second one.
    PlayerPrefs::SetInt(K::CashReward, OutfitModels::Price(Cat::Mask, 1));
    ASSERT_TRUE(engine().sceneManager().LoadNow("MainSelection"));
    StepFrames(2);
    Tap("ItemShop");
    ASSERT_TRUE(WaitFor("ItemStore", 10));
    StepFrames(2);
    Tap("MaskTab");
    EXPECT_EQ(TextOf("Price"), "$ 30");
    Tap("Right");
    EXPECT_EQ(TextOf("Price"), "$ " + std::to_string(OutfitModels::Price(Cat::Mask, 1)));
    // In this shop Continue stays on screen but cannot be pressed on an unowned piece; the clothes
    // store hides it instead.
    EXPECT_FALSE(Shown("Continue")->GetComponent<Button>()->interactable);
    Tap("Buy");
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 0);
    EXPECT_EQ(TextOf("Price"), "Weared");
    Tap("HatTab");
    // The hats open at position 0, so one step right reaches position 1, the one bought as a mask.
    Tap("Right");
    EXPECT_EQ(TextOf("Price"), "Weared") << "position 1 is owned in every category";
    EXPECT_TRUE(Shown("Continue")->GetComponent<Button>()->interactable);
    // Position 2 has not been bought and the cash is 0, so buying must be refused.
    Tap("Right");
    Tap("Buy");
    EXPECT_NE(Shown("NotEnoughCash"), nullptr);
    // Goes back to the owned position 1, where Continue can be pressed again.
    Tap("Left");
    Tap("Continue");
    EXPECT_TRUE(WaitFor("GunSelection", 10));
}

}  // namespace
}  // namespace nh::testing
