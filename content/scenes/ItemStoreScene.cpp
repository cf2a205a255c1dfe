// The item shop: one category's items browsed in turn on the display model.
#include <string>

#include "content/models/PlayerParts.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/scenes/ShopStage.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UINavigation.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/menus/Store.hpp"

namespace nh {

namespace {

using namespace MenuKit;

// The Store component goes on the canvas before the widgets exist, because the button callbacks
// capture the shop pointer and the widgets are stored into its fields as they are made.
void BuildItemStore(Scene&) {
    GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();
    PlayerParts* parts = ShopStage::DressedModel();

    Canvas* canvas = MakeCanvas("Canvas", 0, 1280);
    Transform* root = canvas->transform();
    auto* shop = canvas->gameObject()->AddComponent<Store>();
    shop->Canvas = canvas->gameObject();
    // Without a dressed model the wardrobe lists stay as the component made them, and the rest of
    // the screen is still built.
    if (parts) {
        shop->_shirt = parts->shirts;
        shop->_pent = parts->pents;
        shop->_face = parts->faces;
        shop->_mask = parts->masks;
        shop->_hat = parts->hats;
        shop->_glasses = parts->glasses;
    }
    Label("Title", root, {0.5f, 1}, {0, -52}, {700, 80}, "ITEM SHOP", 56, TextAnchor::MiddleCenter, kNeon);
    shop->totalCash = ShopStage::Balance(root);

    // Pairing a tab with a pointer to its Store method lets one loop build six tabs. Row order
    // sets both the place down the column and the index in customize_buttons, so Shirt is 0 and
    // Glasses is 5.
    struct Category {
        const char* name;
        const char* caption;
        void (Store::*open)();
    } const cats[6] = {
        {"Shirt", "SHIRTS", &Store::Select_Shirt}, {"Pent", "TROUSERS", &Store::Select_Pent},
        {"Face", "FACES", &Store::Select_Face},    {"Mask", "MASKS", &Store::Select_Mask},
        {"Hat", "HATS", &Store::Select_hat},       {"Glasses", "GLASSES", &Store::Select_glasses}};
    GameObject* column = Node("Categories", root, {0, 0.5f}, {150, 20}, {260, 470});
    Panel(column, kPanel, 20);
    for (int c = 0; c < 6; ++c) {
        // The row is copied because the click callback outlives this function and its local table;
        // the copied pointers to literals and methods stay valid.
        const Category cat = cats[c];
        // Tabs are 62 units high and step down by 74, which leaves a gap of 12. The first is at
        // -46 and the last at -46 - 5 * 74 = -416, inside the 470-unit column.
        Button* b =
            MakeButton(std::string(cat.name) + "Tab", column->transform(), {0.5f, 1}, {0, -46.0f - c * 74.0f},
                       {230, 62}, cat.caption, kSecondary, [shop, cat] { (shop->*cat.open)(); });
        // Just one tab may ask for the starting focus, so the test is true for the first row
        // alone.
        b->preferredFocus = c == 0;
        shop->customize_buttons.push_back(b->gameObject());
    }

    GameObject* browse = Node("Browse", root, {1, 0.5f}, {-210, 20}, {380, 300});
    Panel(browse, kPanel, 20);
    Label("Hint", browse->transform(), {0.5f, 1}, {0, -40}, {360, 40}, "Browse with < and >", 24,
          TextAnchor::MiddleCenter, kCyan);
    shop->btn_left = MakeButton("Left", browse->transform(), {0.5f, 0.5f}, {-120, 10}, {110, 90}, "<",
                                kSecondary, [shop] { shop->PreviousClick(); });
    shop->btn_right = MakeButton("Right", browse->transform(), {0.5f, 0.5f}, {120, 10}, {110, 90}, ">",
                                 kSecondary, [shop] { shop->NextClick(); });
    // No category is open while the scene is being built, so there is nothing to step through yet
    // and both arrows start unpressable.
    shop->btn_left->interactable = false;
    shop->btn_right->interactable = false;
    shop->priceTx = Label("Price", browse->transform(), {0.5f, 0.5f}, {0, 10}, {130, 60}, "", 30,
                          TextAnchor::MiddleCenter, kGreen);
    MakeButton("Buy", browse->transform(), {0.5f, 0}, {0, 60}, {300, 72}, "BUY", kNeon,
               [shop] { shop->BuyVehicleViaPoints(); });

    shop->btn_next = ShopStage::ContinueAndBack(root, canvas, [shop] { shop->next(); }, [shop] { shop->backButton(); });

    shop->purchaseScuessfullTxt = ShopStage::Message(root, "Purchased", "PURCHASED!", kGreen);
    shop->notEnoughPointsTxt = ShopStage::Message(root, "NotEnoughCash", "NOT ENOUGH CASH", kNeon);
    Image* fill = nullptr;
    // LoadingPanel writes the bar image through its argument, so fill is null until this call
    // returns and must be handed to the shop after it.
    shop->LoadingDailog = LoadingPanel(&fill);
    shop->LoadingFiller = fill;
}

SceneRegistration reg("ItemStore", &BuildItemStore);

}  // namespace

}  // namespace nh
