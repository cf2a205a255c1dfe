// The weapon shop: each gun turns on the stand in its turn, with its price plate.
#include <algorithm>
#include <string>

#include "content/models/ModelLibrary.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/scenes/ShopStage.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UINavigation.hpp"
#include "game/menus/GunSelection.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/menus/ShopKit.hpp"
#include "game/menus/VehicleStats.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

namespace {

using namespace MenuKit;

// The tabs say which guns are owned.
class GunTabs : public Behaviour {
public:
    // One label per gun tab, in gun order; the index alone ties a label to its gun.
    std::vector<Ref<Text>> status;
    // The labels are rewritten every frame, so a purchase shows without the shop having to notify
    // the tabs.
    void Update() override {
        for (size_t n = 0; n < status.size(); ++n) {
            if (!status[n])
                continue;
            // The first gun counts as owned and has no key, so the keys are shifted by one: tab 1
            // reads Guns[0] and tab 4 reads Guns[3]. The test for 0 must come first, because n is
            // unsigned and n - 1 would wrap round to a huge index.
            const bool owned = n == 0 || ShopKit::Owned(ProgressKeys::Guns[n - 1]);
            status[n]->text = owned ? "OWNED" : "";
        }
    }
};

void BuildGunSelection(Scene&) {
    // The owned-weapons list that the city's weapon cycle reads; the first holder of the run wins.
    GameObject::Create("DataHolder")->AddComponent<DataHolderScript>();
    GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();

    Transform* stand = ShopStage::Build({0, 0.7f, -1.5f}, {0, 0.42f, 0}, 34, 0.3f);
    Canvas* canvas = MakeCanvas("Canvas", 0, 1280);
    Transform* root = canvas->transform();
    // Gun display objects exist before the shop wakes, as in an edited scene. Each is shown side
    // on at the same length, its middle over the stand's centre so it turns in place.
    const char* const names[GunSelection::kGunCount] = {"PistolModel", "SmgModel", "RifleModel",
                                                        "MinigunModel", "RocketModel"};
    constexpr float kShownLength = 0.55f;
    std::array<Ref<GameObject>, GunSelection::kGunCount> guns;
    for (int n = 0; n < GunSelection::kGunCount; ++n) {
        // The gun is measured while unparented at the origin, so its world bounds can serve
        // directly as offsets inside the holder. The quarter turn is made first because it changes
        // which way the box is long.
        GameObject* gun = Instantiate(ModelLibrary::Gun(n), {}, Quaternion::Euler(0, 90, 0));
        Bounds box;
        // The first renderer's box replaces the default one. Encapsulating from the start would
        // draw the default box into the result and could shift the centre.
        bool any = false;
        for (MeshRenderer* r : gun->GetComponentsInChildren<MeshRenderer>()) {
            if (any)
                box.Encapsulate(r->bounds());
            else
                box = r->bounds();
            any = true;
        }
        // The largest measure decides the scale. Height counts 1.6 times, so a tall gun is shrunk
        // further: 0.5 long and 0.4 high gives 0.64, and a scale of about 0.86. The floor of 0.05
        // keeps the division below away from zero for a model with no renderers.
        const float length = std::max({0.05f, box.size().x, box.size().y * 1.6f, box.size().z});
        GameObject* holder = GameObject::Create(names[n], stand);
        holder->transform()->SetLocalPosition({0, 0.28f, 0});
        // The scale sits on the holder, so the centring offset given to the gun below shrinks
        // along with it and can stay in measured units. A length of 1.1 gives a scale of 0.5.
        holder->transform()->SetLocalScale(Vector3::one() * (kShownLength / length));
        // With false the gun keeps its local pose and takes on the holder's place and scale;
        // keeping its world pose would cancel the scaling.
        gun->transform()->SetParent(holder->transform(), false);
        // Moves the middle of the box to the holder's origin: a centre of (0.2, 0.1, 0) puts the
        // gun at (-0.2, -0.1, 0).
        gun->transform()->SetLocalPosition(box.center * -1.0f);
        holder->AddComponent<VehicleStats>()->pointsPrice = GunSelection::CataloguePrice(n);
        // All the holders start hidden, so the guns do not stand inside one another before the
        // shop picks one.
        holder->SetActive(false);
        guns[size_t(n)] = holder;
    }

    auto* shop = canvas->gameObject()->AddComponent<GunSelection>();
    shop->Guns = guns;
    shop->Canvas = canvas->gameObject();
    auto* tabs = canvas->gameObject()->AddComponent<GunTabs>();

    Label("Title", root, {0.5f, 1}, {0, -52}, {700, 80}, "WEAPON SHOP", 56, TextAnchor::MiddleCenter, kNeon);
    shop->TotalCoins = ShopStage::Balance(root);

    // Pairs each tab with the GunSelection method it calls. The rows must keep the order of the
    // gun indices, since the status labels are matched to guns by position.
    struct Tab {
        const char* name;
        const char* caption;
        void (GunSelection::*select)();
    } const tabList[GunSelection::kGunCount] = {{"Pistol", "PISTOL", &GunSelection::pistol},
                                                {"Smg", "SMG", &GunSelection::smg},
                                                {"Ar15", "RIFLE", &GunSelection::ar15},
                                                {"Minigun", "MINIGUN", &GunSelection::minigun},
                                                {"Rpg", "ROCKETS", &GunSelection::rpg}};
    GameObject* bar = Node("Tabs", root, {0.5f, 1}, {0, -140}, {1120, 90});
    Panel(bar, kPanel, 20);
    for (int n = 0; n < GunSelection::kGunCount; ++n) {
        const Tab& t = tabList[n];
        // Tab centres run from -436 to 436 in steps of 218. At 204 wide they leave gaps of 14, and
        // the row of 1076 fits the bar's 1120. The handler copies the Tab, because tabList is
        // local and gone by the time a button is pressed. The button's own caption is empty, as
        // two labels are laid over it.
        Button* b =
            MakeButton(std::string(t.name) + "Tab", bar->transform(), {0.5f, 0.5f}, {(n - 2) * 218.0f, 0},
                       {204, 72}, "", kSecondary, [shop, t] { (shop->*t.select)(); });
        Label("Name", b->transform(), {0.5f, 0.5f}, {0, 10}, {190, 34}, t.caption, 28);
        tabs->status.push_back(Label("Status", b->transform(), {0.5f, 0.5f}, {0, -20}, {190, 24}, "", 18,
                                     TextAnchor::MiddleCenter, kGreen));
    }

    GameObject* plate = Node("PricePlate", root, {0.5f, 0}, {0, 200}, {300, 64});
    Panel(plate, kPanel, 18);
    shop->rate_bar = plate;
    // "Free" is only the starting text; the label is given to the shop, which can then change it.
    shop->car_rates = Label("Price", plate->transform(), {0.5f, 0.5f}, {}, {280, 56}, "Free", 36,
                            TextAnchor::MiddleCenter, kGreen);
    Button* buy =
        MakeButton("Buy", root, {0.5f, 0}, {0, 110}, {300, 74}, "BUY", kNeon, [shop] { shop->btn_buy(); });
    shop->btnBuy = buy->gameObject();
    Button* next = MakeButton("Continue", root, {1, 0}, {-190, 62}, {320, 74}, "CONTINUE", kNeon,
                              [shop] { shop->next(); });
    next->preferredFocus = true;
    shop->btnNext = next->gameObject();
    MakeButton("Back", root, {0, 0}, {150, 62}, {260, 66}, "BACK", kSecondary, [shop] { shop->back(); });
    // Escape or the pad's cancel leaves the shop by the same call as the Back button.
    canvas->gameObject()->AddComponent<NavigationCancel>()->onCancel.AddListener([shop] { shop->back(); });

    shop->purchasesccessfully = ShopStage::Message(root, "Purchased", "PURCHASED!", kGreen);
    shop->unAableToPurchase = ShopStage::Message(root, "NotEnoughCash", "NOT ENOUGH CASH", kNeon);
    // LoadingPanel returns the panel and passes the bar's image out through the pointer, so fill
    // may be read only after that call.
    Image* fill = nullptr;
    shop->LoadingDailog = LoadingPanel(&fill);
    shop->LoadingFiller = fill;
}

SceneRegistration reg("GunSelection", &BuildGunSelection);

}  // namespace

}  // namespace nh
