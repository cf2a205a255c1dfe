/*
 * Builds one of two screens, chosen by a saved flag: a consent dialog, or a title card that moves
 * on by itself. Both share the backdrop, the SettingsSet object and the canvas, which are made
 * before the choice. In the consent case the buttons hand control to ConsentScript and no timer
 * exists; in the other a StartNextScene component carries the delay.
 */
#include <string>

#include "content/scenes/GameLinks.hpp"
#include "content/scenes/MenuKit.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/menus/ConsentScript.hpp"
#include "game/menus/SettingsSet.hpp"
#include "game/missions/StartNextScene.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

namespace {

using namespace MenuKit;

// The consent dialog as the first child of the ConsentScript's object.
void Consent(Transform* root) {
    GameObject* holder = GameObject::Create("Consent", root);
    // The holder must fill the canvas first, because the dialog page stretches to the size of its
    // parent.
    RectTransform::Of(holder)->Stretch();
    auto* consent = holder->AddComponent<ConsentScript>();
    consent->PrivacyPolicyLink = std::string(GameLinks::kPrivacyPolicy);
    consent->TermConditionsLink = std::string(GameLinks::kTerms);
    // Page returns the dialog switched off and nothing in this function turns it on, so it stays
    // hidden until its object is activated.
    GameObject* dialog = Page("Dialog", holder->transform(), Color{0, 0, 0, 0.35f});
    Transform* card = Card(dialog->transform(), "BEFORE YOU PLAY", kCyan, {820, 470});
    Label("Body", card, {0.5f, 0.5f}, {0, 70}, {740, 130},
          "Neon Harbor keeps your progress on this device.\n"
          "Please read and accept our privacy policy and terms to continue.",
          24);
    MakeButton("PrivacyPolicy", card, {0.5f, 0.5f}, {-180, -20}, {300, 54}, "PRIVACY POLICY", kSecondary,
               [consent] { consent->openPrivacyPolicy(); });
    MakeButton("Terms", card, {0.5f, 0.5f}, {180, -20}, {300, 54}, "TERMS", kSecondary,
               [consent] { consent->openTermPolicy(); });
    MakeButton("Accept", card, {0.5f, 0}, {-160, 64}, {280, 66}, "ACCEPT", kNeon,
               [consent] { consent->Yes(); })->preferredFocus = true;
    MakeButton("Decline", card, {0.5f, 0}, {160, 64}, {280, 66}, "NOT NOW", kSecondary,
               [consent] { consent->No(); });
}

void BuildLaunch(Scene&) {
    Backdrop();
    GameObject::Create("SettingsSet")->AddComponent<SettingsSet>();
    Canvas* canvas = MakeCanvas("Canvas");
    Transform* root = canvas->transform();
    // The consent screen until it is accepted; afterwards a short title card and the hop.
    if (PlayerPrefs::GetInt(ProgressKeys::IsFirstTime, 0) == 0) {
        // A key that was never saved reads as 0, so a fresh install comes here. Returning before
        // StartNextScene is created keeps a timed scene change from happening under the dialog.
        Consent(root);
        return;
    }
    Label("Title", root, {0.5f, 0.5f}, {0, 150}, {1000, 120}, "NEON HARBOR", 96, TextAnchor::MiddleCenter,
          kNeon);
    Label("Tagline", root, {0.5f, 0.5f}, {0, 40}, {900, 50}, "THE CITY NEVER SLEEPS", 30,
          TextAnchor::MiddleCenter, kCyan);
    auto* hop = GameObject::Create("StartNextScene")->AddComponent<StartNextScene>();
    // A title card, not a wait: long enough to read the name.
    hop->mPlaySceneInSeconds = 2.5f;
}

// Constructed at program start, which ties the scene name to its builder.
SceneRegistration reg("Launch", &BuildLaunch);

}  // namespace

}  // namespace nh
