/*
 * Turns a scene's music sources and sound object on or off from the stored switches, then applies
 * the remaining settings through GameSettings.
 */
#include "game/menus/SettingsSet.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "game/menus/GameSettings.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

namespace {
void SetSource(const Ref<GameObject>& go, bool on) {
    if (!go)
        return;
    if (auto* s = go->GetComponent<AudioSource>())
        s->SetEnabled(on);
}
}  // namespace

void SettingsSet::Start() {
    // Only a stored 1 means off; every other value leaves music on.
    const int m = PlayerPrefs::GetInt(ProgressKeys::Music);
    if (gameplay) {
        SetSource(Music1, m != 1);
        SetSource(Music2, m != 1);
    }
    SetSource(Music, m != 1);
    if (Sound)
        Sound->SetActive(PlayerPrefs::GetInt(ProgressKeys::Sound) != 1);
    GameSettings::ApplyAll();
}

}  // namespace nh
