// The shops' scenes until their screens land: each has its real exits (continue and back)
// behind a loading panel, so every route through the game can be walked.
#include <string>

#include "content/scenes/MenuKit.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UINavigation.hpp"
#include "game/menus/ClotheStore.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/missions/DataHolderScript.hpp"

namespace nh {

namespace {

using namespace MenuKit;

struct Exit {
    const char* caption;
    const char* scene;
};

void StandIn(const char* title, const char* body, Exit forward, Exit back) {
    Backdrop();
    GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();
    Canvas* canvas = MakeCanvas("Canvas");
    Transform* root = canvas->transform();
    auto* loader = canvas->gameObject()->AddComponent<ScreenLoader>();
    GameObject* page = Node("Screen", root, {0.5f, 0.5f}, {}, {1280, 720});
    Transform* card = Card(page->transform(), title, kCyan, {760, 420});
    Label("Body", card, {0.5f, 0.5f}, {0, 30}, {680, 120}, body, 24);
    const std::string next = forward.scene, prev = back.scene;
    MakeButton("Continue", card, {0.5f, 0}, {140, 64}, {260, 66}, forward.caption, kNeon,
               [loader, next] { loader->Go(next); })->preferredFocus = true;
    MakeButton("Back", card, {0.5f, 0}, {-140, 64}, {260, 66}, back.caption, kSecondary,
               [loader, prev] { loader->Go(prev); });
    page->AddComponent<NavigationCancel>()->onCancel.AddListener([loader, prev] { loader->Go(prev); });
    loader->loadingPanel = LoadingPanel();
}

void BuildStore(Scene&) {
    // The outfit choice the open world reads lives on the wardrobe.
    GameObject::Create("Wardrobe")->AddComponent<ClotheStore>();
    StandIn("WARDROBE",
            "Outfits to try on and buy will hang here.\nFor now you head out in your street clothes.",
            {"CONTINUE", "GunSelection"}, {"BACK", "Menu"});
}

void BuildGunSelection(Scene&) {
    GameObject::Create("DataHolder")->AddComponent<DataHolderScript>();
    StandIn("WEAPON SHOP", "The gun rack is being stocked.\nYour pistol comes with you.",
            {"CONTINUE", "GamePlay3"}, {"BACK", "Store"});
}

// The character shop's scene, where the chapter route starts and the level selection returns.
void BuildMainSelection(Scene&) {
    StandIn("CHARACTERS", "Pick who walks the harbour. More faces arrive soon.", {"PLAY", "LevelSelection"},
            {"BACK", "Menu"});
}

SceneRegistration regStore("Store", &BuildStore);
SceneRegistration regGuns("GunSelection", &BuildGunSelection);
SceneRegistration regMain("MainSelection", &BuildMainSelection);

}  // namespace

}  // namespace nh
