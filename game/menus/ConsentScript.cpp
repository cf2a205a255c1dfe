/*
 * Start either shows the consent dialog or, when acceptance is already stored, goes straight on to
 * the next scene. Both answers load that scene; they differ in whether the stored flag is set.
 */
#include "game/menus/ConsentScript.hpp"

#include "engine/app/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Transform.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

namespace {
void Open(const std::string& url, const char* what) {
    if (url.empty()) {
        Log::Warning("ConsentScript: no address is set for the ", what);
        return;
    }
    Application::OpenURL(url);
}
}  // namespace

void ConsentScript::Start() {
    Transform* t = transform();
    dialog = t->children().empty() ? nullptr : t->GetChild(0)->gameObject();
    if (!dialog)
        Log::Warning("ConsentScript: the object has no child to show as the dialog");
    // Going through No skips the screen without touching the flag, which stays set from the
    // earlier acceptance.
    if (PlayerPrefs::GetInt(ProgressKeys::IsFirstTime, 0) != 0) {
        No();
        return;
    }
    if (dialog)
        dialog->SetActive(true);
}

void ConsentScript::Yes() {
    // This write is what makes later launches skip the dialog.
    PlayerPrefs::SetInt(ProgressKeys::IsFirstTime, 1);
    if (dialog)
        dialog->SetActive(false);
    SceneManager::LoadScene(nextSceneIndex);
}

// Stores nothing, so after a refusal the flag still reads 0 at the next Start.
void ConsentScript::No() {
    if (dialog)
        dialog->SetActive(false);
    SceneManager::LoadScene(nextSceneIndex);
}

void ConsentScript::openPrivacyPolicy() { Open(PrivacyPolicyLink, "privacy policy"); }
void ConsentScript::openTermPolicy() { Open(TermConditionsLink, "terms and conditions"); }

}  // namespace nh
