// The character shop: a main panel, then the playable characters in turn on the stand.
#include <string>

#include "content/models/CharacterModels.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/scenes/GameLinks.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/scenes/ShopStage.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UINavigation.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/menus/VehicleSelection.hpp"

namespace nh {

namespace {

using namespace MenuKit;

// Indexed by the same number as ModelLibrary::Playable and CharacterModels::PlayableOutfit, so the
// order must match theirs. If kPlayableCount grows and no name is added here, the code still
// compiles, but the last entry is a null pointer.
const char* const kNames[CharacterModels::kPlayableCount] = {"STREET KID", "AGENT", "CYBER PUNK"};

// The shown character's name over the stand.
class CharacterName : public Behaviour {
public:
    Ref<VehicleSelection> shop;
    Ref<Text> label;
    void Update() override {
        // The shop's vehicleCount serves as the index of the shown character. The range test keeps
        // any other value away from the table; the label then keeps its last text. Since the name
        // is read anew at each Update, PrevVehicle and NextVehicle need not tell this class about
        // a change.
        if (shop && label && shop->vehicleCount >= 0 && shop->vehicleCount < CharacterModels::kPlayableCount)
            label->text = kNames[shop->vehicleCount];
    }
};

// Copies the outfit a playable model wears into the record type the shop works with, field by
// field. A field added to either type has to be carried over here by hand.
ClotheStore::Record LookOf(int index) {
    const OutfitModels::Worn w = CharacterModels::PlayableOutfit(index);
    ClotheStore::Record r;
    r.isShirtTemp = w.shirt;
    r.isPentTemp = w.pent;
    r.isFaceTemp = w.face;
    r.isMaskTemp = w.mask;
    r.isHatTemp = w.hat;
    r.isGlassesTemp = w.glasses;
    r.jacketWorn = w.jacket;
    return r;
}

void BuildMainSelection(Scene&) {
    GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();
    Transform* stand = ShopStage::Build({0, 1.2f, -5.4f}, {0, 0.92f, 0}, 34);

    GameObject* host = GameObject::Create("VehicleSelection");
    auto* audio = host->AddComponent<AudioSource>();
    // The source is given the click clip a few lines down, so it must not start by itself when the
    // scene opens.
    audio->playOnAwake = false;
    auto* shop = host->AddComponent<VehicleSelection>();
    shop->clickSound = SoundLibrary::Get("click");
    audio->clip = shop->clickSound;
    shop->rateUsURL = std::string(GameLinks::kStorePage);
    shop->moreGamesURL = std::string(GameLinks::kMoreGames);
    // Fills vehicles and looks in step: entry i of both lists, and of kNames, is the same
    // character. Adding to one list without the other would pair a character with someone else's
    // outfit.
    for (int i = 0; i < CharacterModels::kPlayableCount; ++i) {
        // All the characters are placed at the same spot, the stand's position, with a half turn
        // about y, so a model built facing +z looks toward -z.
        GameObject* c =
            Instantiate(ModelLibrary::Playable(i), stand->position(), Quaternion::Euler(0, 180, 0));
        c->transform()->SetParent(stand, true);
        // A kinematic body is not moved by gravity or collisions, so the character stays where it
        // was put on the stand. A model with no Rigidbody is left as it is.
        if (auto* rb = c->GetComponent<Rigidbody>())
            rb->isKinematic = true;
        // Every character starts hidden, because they all share one position and would overlap.
        // Showing the chosen one is left to the shop, through the vehicles list.
        c->SetActive(false);
        shop->vehicles.push_back(c);
        shop->looks.push_back(LookOf(i));
    }

    Canvas* canvas = MakeCanvas("Canvas", 0, 1280);
    Transform* root = canvas->transform();
    Label("Title", root, {0.5f, 1}, {0, -52}, {700, 80}, "CHARACTERS", 56, TextAnchor::MiddleCenter, kNeon);
    shop->pointsTxt = ShopStage::Balance(root);
    Label("CashSign", root, {1, 1}, {-222, -50}, {40, 50}, "$", 30, TextAnchor::MiddleCenter, kGreen);

    // The main panel.
    GameObject* main = Page("MainPanel", root, Color{0.02f, 0.01f, 0.05f, 0.9f});
    Transform* card = Card(main->transform(), "WHO WALKS THE HARBOUR?", kCyan, {640, 500});
    // The button callbacks capture the shop pointer by value, since the local variable is gone by
    // the time a button is pressed. The shop object itself has to live as long as the buttons.
    MakeButton("Characters", card, {0.5f, 1}, {0, -130}, {420, 72}, "CHOOSE CHARACTER", kNeon, [shop] {
        shop->ShowScreens("playerselection");
    })->preferredFocus = true;
    // Loading starts only when no load has been made yet or the last one is done. While asyncScene
    // is still under way, further presses do nothing, so two loads don't run against each other.
    MakeButton("ItemShop", card, {0.5f, 1}, {0, -214}, {420, 62}, "ITEM SHOP", kSecondary, [shop] {
        if (!shop->asyncScene || shop->asyncScene->isDone)
            shop->StartRoutine(shop->Loading("ItemStore"));
    });
    // The pair fills the width of the wide buttons above: each is 206 wide and centred 107 off the
    // middle, so the outer edges lie at 107 + 103 = 210, half of 420, with a gap of 8 between
    // them.
    MakeButton("RateUs", card, {0.5f, 1}, {-107, -292}, {206, 58}, "RATE US", kSecondary,
               [shop] { shop->RateUs(); });
    MakeButton("MoreGames", card, {0.5f, 1}, {107, -292}, {206, 58}, "MORE GAMES", kSecondary,
               [shop] { shop->MoreGames(); });
    // One callback serves both the BACK button and the cancel input, so the two share the same
    // guard against a second load.
    auto toMenu = [shop] {
        if (!shop->asyncScene || shop->asyncScene->isDone)
            shop->StartRoutine(shop->Loading("Menu"));
    };
    MakeButton("Back", card, {0.5f, 0}, {0, 60}, {300, 64}, "BACK", kSecondary, toMenu);
    main->AddComponent<NavigationCancel>()->onCancel.AddListener(toMenu);
    shop->mainMenuScreen = main;

    // The selection panel: no backdrop, the character stands in the middle.
    GameObject* pick = Node("SelectionPanel", root, {0.5f, 0.5f}, {}, {1280, 720});
    RectTransform::Of(pick)->Stretch();
    auto* nameTag = pick->AddComponent<CharacterName>();
    nameTag->shop = shop;
    // Created empty; CharacterName::Update writes the text from kNames once the shop has a valid
    // index.
    nameTag->label = Label("Name", pick->transform(), {0.5f, 1}, {0, -112}, {600, 50}, "", 36,
                           TextAnchor::MiddleCenter, kCyan);
    Button* prev = MakeButton("Prev", pick->transform(), {0.5f, 0.5f}, {-230, 0}, {150, 110}, "<", kSecondary,
                              [shop] { shop->PrevVehicle(); });
    Button* next = MakeButton("Next", pick->transform(), {0.5f, 0.5f}, {230, 0}, {150, 110}, ">", kSecondary,
                              [shop] { shop->NextVehicle(); });
    shop->PrevVehicleBtn = prev;
    shop->NextVehicleBtn = next;
    GameObject* plate = Node("PricePlate", pick->transform(), {1, 0.5f}, {-170, 40}, {260, 64});
    Panel(plate, kPanel, 18);
    Label("Sign", plate->transform(), {0.5f, 0.5f}, {-100, 0}, {60, 56}, "$", 36, TextAnchor::MiddleCenter,
          kGreen);
    shop->priceTxt = Label("Price", plate->transform(), {0.5f, 0.5f}, {10, 0}, {200, 56}, "0", 36,
                           TextAnchor::MiddleCenter, kGreen);
    // The shop keeps the label's GameObject here, not its Text as with priceTxt: the wording is
    // fixed and only the whole sign needs to be shown or hidden.
    shop->lockedTxt = Label("Locked", pick->transform(), {1, 0.5f}, {-170, 110}, {260, 44}, "LOCKED", 30,
                            TextAnchor::MiddleCenter, kNeon)
                          ->gameObject();
    // BUY and PLAY have the same anchor, position and size, so they cover each other exactly and
    // only one should be active at a time. The shop gets both objects for that reason.
    Button* buy = MakeButton("Buy", pick->transform(), {1, 0}, {-190, 62}, {320, 74}, "BUY", kNeon,
                             [shop] { shop->BuyVehicleViaPoints(); });
    shop->BuyBtn = buy->gameObject();
    Button* select = MakeButton("Select", pick->transform(), {1, 0}, {-190, 62}, {320, 74}, "PLAY", kNeon,
                                [shop] { shop->SelectVehicle(); });
    select->preferredFocus = true;
    shop->SelectBtn = select->gameObject();
    MakeButton("Back", pick->transform(), {0, 0}, {150, 62}, {260, 66}, "BACK", kSecondary,
               [shop] { shop->BackToMain(); });
    // Cancel does here what this panel's BACK button does: it returns to the main panel, whereas
    // on the main panel it leaves for the menu.
    pick->AddComponent<NavigationCancel>()->onCancel.AddListener([shop] { shop->BackToMain(); });
    shop->playerSelectionScreen = pick;
    shop->notEnoughPointsTxt = ShopStage::Message(root, "NotEnoughCash", "NOT ENOUGH CASH", kNeon);
    shop->loadingDialog = LoadingPanel();
}

SceneRegistration reg("MainSelection", &BuildMainSelection);

}  // namespace

}  // namespace nh
