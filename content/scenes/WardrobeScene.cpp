// The wardrobe: the display model turns on its stand while pieces are tried on and bought.
#include <string>

#include "content/models/OutfitModels.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/scenes/ShopStage.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UINavigation.hpp"
#include "game/menus/ClotheHolder.hpp"
#include "game/menus/ClotheStore.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/menus/ShopKit.hpp"
#include "game/menus/VehicleStats.hpp"

namespace nh {

namespace {

using namespace MenuKit;
using Cat = OutfitModels::Category;

// The piece buttons mark what each piece is: free, owned or its price, and the one worn.
class WardrobeMarks : public Behaviour {
public:
    // Filled by BuildStore with one entry for each real piece. The NONE buttons get no entry, so
    // their status text stays empty and their panel keeps its first colour.
    struct Entry {
        Ref<GameObject> piece;
        Ref<Image> panel;
        Ref<Text> status;
        int category;
        int index;
    };
    std::vector<Entry> entries;
    Ref<ClotheStore> shop;
    // Shown only while no category is open.
    Ref<GameObject> hint;

    // Nothing notifies this class of a purchase or a change of clothes. It reads the shop and the
    // model again on each update, so the marks follow whatever the button handlers did.
    void Update() override {
        if (shop && hint)
            hint->SetActive(shop->openCategory() == 0);
        for (Entry& e : entries) {
            if (!e.piece || !e.panel || !e.status)
                continue;
            // An empty key means the piece needs no purchase, so that case is tested before
            // ownership is looked up. The price starts at 0, which is what a piece shows if
            // PriceOf leaves it untouched.
            const std::string_view key = ClotheStore::KeyOf(e.category, e.index);
            int price = 0;
            ShopKit::PriceOf(e.piece.get(), price);
            if (key.empty())
                e.status->text = "FREE";
            else if (ShopKit::Owned(key))
                e.status->text = "OWNED";
            else
                e.status->text = std::string("$").append(std::to_string(price));
            // Worn is read from the model piece itself, not from what is owned, so a piece being
            // tried on is highlighted while its status still shows the price.
            const bool worn = e.piece->activeSelf();
            e.panel->color = worn ? Color{0.55f, 0.12f, 0.42f, 0.97f} : kSecondary;
        }
    }
};

// One row holds all that differs between categories. The member pointers let a single loop in
// BuildStore wire the tabs, pieces and buy buttons without a switch.
struct CategoryUi {
    Cat cat;
    int code;
    const char* name;
    const char* caption;
    void (ClotheStore::*open)();
    void (ClotheStore::*wear)(int);
    void (ClotheStore::*buy)();
    std::vector<Ref<GameObject>> PlayerParts::*pieces;
};

// Row position and code are separate: the row sets the tab's height and the slot for its panel and
// buy button, while the code selects the piece list and key. Here they differ by one, so hats sit
// in row 5 with code 6. Moving a row changes its slots but not its code.
const CategoryUi kCategories[7] = {
    {Cat::Shirt, 1, "Shirts", "SHIRTS", &ClotheStore::btn_shirt, &ClotheStore::wear_shirt,
     &ClotheStore::btn_buy_shirt, &PlayerParts::shirts},
    {Cat::Pent, 2, "Pents", "TROUSERS", &ClotheStore::btn_pent, &ClotheStore::wear_pents,
     &ClotheStore::btn_buy_pent, &PlayerParts::pents},
    {Cat::Face, 3, "Skins", "SKINS", &ClotheStore::btn_face, &ClotheStore::wear_face,
     &ClotheStore::btn_buy_skin, &PlayerParts::faces},
    {Cat::Jacket, 4, "Jackets", "JACKETS", &ClotheStore::btn_jacket, &ClotheStore::wear_jacket,
     &ClotheStore::btn_buy_jacket, &PlayerParts::jackets},
    {Cat::Mask, 5, "Masks", "MASKS", &ClotheStore::btn_mask, &ClotheStore::wear_mask,
     &ClotheStore::btn_buy_mask, &PlayerParts::masks},
    {Cat::Hat, 6, "Hats", "HATS", &ClotheStore::btn_hat, &ClotheStore::wear_hat, &ClotheStore::btn_buy_hat,
     &PlayerParts::hats},
    {Cat::Glasses, 7, "Glasses", "GLASSES", &ClotheStore::btn_glasses, &ClotheStore::wear_glasses,
     &ClotheStore::btn_buy_glasses, &PlayerParts::glasses},
};

// Builds the scene in dependency order: the shop and the marks exist before the loop, because the
// button handlers capture the shop and the loop adds entries to the marks.
void BuildStore(Scene&) {
    // Owned pieces are kept for the run by the first holder.
    GameObject::Create("ClotheHolder")->AddComponent<ClotheHolder>();
    GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();

    PlayerParts* parts = ShopStage::DressedModel();

    Canvas* canvas = MakeCanvas("Canvas", 0, 1280);
    Transform* root = canvas->transform();
    auto* shop = canvas->gameObject()->AddComponent<ClotheStore>();
    shop->Canvas = canvas->gameObject();
    auto* marks = canvas->gameObject()->AddComponent<WardrobeMarks>();

    Label("Title", root, {0.5f, 1}, {0, -52}, {700, 80}, "WARDROBE", 56, TextAnchor::MiddleCenter, kNeon);
    shop->TotalCoins = ShopStage::Balance(root);

    GameObject* cats = Node("Categories", root, {0, 0.5f}, {150, 10}, {260, 540});
    Panel(cats, kPanel, 20);
    GameObject* pickers = Node("Pieces", root, {1, 0.5f}, {-210, 30}, {380, 430});
    Panel(pickers, kPanel, 20);
    marks->shop = shop;
    marks->hint = Label("Hint", pickers->transform(), {0.5f, 0.5f}, {}, {340, 120},
                        "Pick a category\nto dress the model", 26, TextAnchor::MiddleCenter, kCyan)
                      ->gameObject();

    for (int c = 0; c < 7; ++c) {
        const CategoryUi& ui = kCategories[c];
        std::vector<Ref<GameObject>>& pieces = shop->Pieces(ui.code);
        // The reference makes this assignment fill the shop's own list, so the shop and the marks
        // refer to the same model objects. Without a model the list is left as the shop had it.
        if (parts)
            pieces = parts->*ui.pieces;
        // Tabs are 62 high and 74 apart, leaving gaps of 12: the first is at -44 and the last at
        // -44 - 6 * 74 = -488. The row is captured by value, and reset_shirt is called whichever
        // tab is pressed.
        MakeButton(std::string(ui.name) + "Tab", cats->transform(), {0.5f, 1}, {0, -44.0f - c * 74.0f},
                   {230, 62}, ui.caption, kSecondary,
                   [shop, ui] {
                       // Leaving a category puts back the last owned look before the next opens.
                       shop->reset_shirt();
                       (shop->*ui.open)();
                   })
            ->preferredFocus = c == 0;

        // All seven panels are stacked at the centre of the same holder, over the hint, so a panel
        // left active would cover it.
        GameObject* panel =
            Node(std::string(ui.name) + "Panel", pickers->transform(), {0.5f, 0.5f}, {}, {380, 430});
        Panel(panel, kPanel, 20);
        Label("Heading", panel->transform(), {0.5f, 1}, {0, -34}, {360, 50}, ui.caption, 30,
              TextAnchor::MiddleCenter, kCyan);
        const int count = int(pieces.size());
        // Shirts, trousers and skins get no NONE button, so these three can't be taken off from
        // here.
        const bool optional =
            ui.cat == Cat::Jacket || ui.cat == Cat::Mask || ui.cat == Cat::Hat || ui.cat == Cat::Glasses;
        // The optional extra pass, with i equal to count, makes the NONE button in the next free
        // cell. With five hats it is i = 5: column 1, row 2, placed at (88, -268).
        for (int i = 0; i < count + (optional ? 1 : 0); ++i) {
            const int col = i % 2, row = i / 2;
            const Vector2 at{col == 0 ? -88.0f : 88.0f, -104.0f - row * 82.0f};
            const bool none = i == count;
            std::string name = ui.name;
            name.append(none ? "None" : "Piece").append(none ? "" : std::to_string(i));
            const std::string caption =
                none ? std::string("NONE") : std::string("#").append(std::to_string(i + 1));
            // The caption is left empty because two child labels, the name above and the status
            // below, take its place. The handler reads btn_next when clicked, so it may be
            // assigned after this loop.
            Button* b = MakeButton(name, panel->transform(), {0.5f, 1}, at, {164, 70}, "", kSecondary,
                                   [shop, ui, i, none] {
                                       (shop->*ui.wear)(none ? -1 : i);
                                       // Wearing nothing in a category is always allowed.
                                       if (none)
                                           ShopKit::Show(shop->btn_next, true);
                                   });
            Label("Name", b->transform(), {0.5f, 0.5f}, {0, 14}, {150, 30}, caption, 24);
            Text* status = Label("Status", b->transform(), {0.5f, 0.5f}, {0, -16}, {150, 28}, "", 20,
                                 TextAnchor::MiddleCenter, kGreen);
            if (!none)
                marks->entries.push_back(
                    {pieces[size_t(i)], b->gameObject()->GetComponent<Image>(), status, ui.code, i});
        }
        // Hidden only once its buttons are built, so the scene opens with no category panel
        // showing.
        panel->SetActive(false);
        shop->_gedgetContainer[size_t(c)] = panel;

        // The seven buy buttons share one spot below the pieces. Each starts hidden, and two shown
        // together would overlap.
        Button* buy = MakeButton("Buy", root, {1, 0}, {-210, 150}, {380, 72}, ui.caption, kNeon,
                                 [shop, ui] { (shop->*ui.buy)(); });
        buy->gameObject()->SetActive(false);
        shop->btnBuyList[size_t(c)] = buy->gameObject();
    }

    shop->btn_next = ShopStage::ContinueAndBack(root, canvas, [shop] { shop->next(); }, [shop] { shop->backButton(); });

    shop->purchasesccessfully = ShopStage::Message(root, "Purchased", "PURCHASED!", kGreen);
    shop->unAableToPurchase = ShopStage::Message(root, "NotEnoughCash", "NOT ENOUGH CASH", kNeon);
    Image* bar = nullptr;
    // LoadingPanel hands the filler image back through its argument, so it has to run before bar
    // is stored in the shop.
    GameObject* loading = LoadingPanel(&bar);
    shop->LoadingDailog = loading->transform();
    shop->LoadingFiller = bar;
}

// Constructed during static initialisation, which ties the name "Store" to BuildStore without a
// call from elsewhere in this file.
SceneRegistration reg("Store", &BuildStore);

}  // namespace

}  // namespace nh
