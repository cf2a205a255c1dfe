/*
 * Lays out ten numbered chapter buttons on a card and hands them to a LevelSelectionManager. The
 * builder makes them locked and disabled, and the manager receives them in chapter order together
 * with the click sound and the loading panel. Presses come back to the manager as a chapter number
 * starting at 1.
 */
#include <string>

#include "content/scenes/MenuKit.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UINavigation.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/missions/LevelSelectionManager.hpp"

namespace nh {

namespace {

using namespace MenuKit;

// The grid has five columns, so ten chapters fill two rows. A third row would come to y = 60 - 300
// = -240, about where the Back button sits at -280 + 50 = -230.
constexpr int kChapters = 10;

void BuildLevelSelection(Scene&) {
    Backdrop();
    GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();
    Canvas* canvas = MakeCanvas("Canvas", 0, 1120);
    Transform* root = canvas->transform();
    auto* manager = canvas->gameObject()->AddComponent<LevelSelectionManager>();
    auto* source = canvas->gameObject()->AddComponent<AudioSource>();
    source->playOnAwake = false;
    manager->_audioClip.push_back(SoundLibrary::Get("click"));

    GameObject* page = Node("Chapters", root, {0.5f, 0.5f}, {}, {1280, 720});
    Transform* card = Card(page->transform(), "CHOOSE A JOB", kCyan, {1080, 560});
    for (int i = 0; i < kChapters; ++i) {
        const int chapter = i + 1;
        // Column is i % 5 and row is i / 5. Chapter 7 has i = 6, so column 1 and row 1 give x =
        // -200 and y = -90.
        const float x = -400 + 200.0f * float(i % 5);
        const float y = 60 - 150.0f * float(i / 5);
        Button* b = MakeButton("Chapter" + std::to_string(chapter), card, {0.5f, 0.5f}, {x, y}, {160, 120},
                               std::to_string(chapter), kNeon,
                               [manager, chapter] { manager->SelectChapter(chapter); });
        // The lock marker is the button's first child: a grey face under the number.
        GameObject* lock = Node("Lock", b->transform(), {0.5f, 0.5f}, {}, {160, 120});
        Panel(lock, kLocked, 16);
        Label("Locked", lock->transform(), {0.5f, 0}, {0, 20}, {150, 30}, "LOCKED", 18,
              TextAnchor::MiddleCenter, Color{1, 1, 1, 0.6f});
        // MakeButton has already added the caption as a child, so without this move the grey face
        // would come after the number and cover it.
        lock->transform()->SetAsFirstSibling();
        b->SetEnabled(false);
        // Pushed in loop order, so chapter n is at index n - 1.
        manager->levelbtns.push_back(b);
    }
    MakeButton("Back", card, {0.5f, 0}, {0, 50}, {240, 60}, "BACK", kSecondary,
               [manager] { manager->GoBack(); });
    page->AddComponent<NavigationCancel>()->onCancel.AddListener([manager] { manager->GoBack(); });
    manager->LoadingDialog = LoadingPanel()->transform();
}

SceneRegistration reg("LevelSelection", &BuildLevelSelection);

}  // namespace

}  // namespace nh
