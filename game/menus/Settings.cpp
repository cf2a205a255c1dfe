/*
 * Restores the music and sound switches from PlayerPrefs at Start, and on each change stores the
 * choice and then updates the object and its button pair through the same Show method.
 */
#include "game/menus/Settings.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go)
        go->SetActive(on);
}
void SetSource(const Ref<GameObject>& go, bool on) {
    if (!go)
        return;
    if (auto* s = go->GetComponent<AudioSource>())
        s->SetEnabled(on);
}
}  // namespace

void Settings::ShowMusic(bool on) {
    // Music is switched through its AudioSource component and its object stays active, unlike
    // Sound, which is deactivated itself.
    SetSource(Music, on);
    Show(MusicButton[0], on);
    Show(MusicButton[1], !on);
}

void Settings::ShowSound(bool on) {
    Show(Sound, on);
    Show(SoundButton[0], on);
    Show(SoundButton[1], !on);
}

void Settings::Start() {
    // The stored value is inverted: 1 means off, and any other value, such as 0, starts with the
    // switch on.
    ShowMusic(PlayerPrefs::GetInt(ProgressKeys::Music) != 1);
    ShowSound(PlayerPrefs::GetInt(ProgressKeys::Sound) != 1);
}

void Settings::Set_MusicVolumeOn() {
    PlayerPrefs::SetInt(ProgressKeys::Music, 0);
    ShowMusic(true);
}

void Settings::Set_MusicVolumeOff() {
    PlayerPrefs::SetInt(ProgressKeys::Music, 1);
    ShowMusic(false);
}

void Settings::Set_SoundVolumeOn() {
    PlayerPrefs::SetInt(ProgressKeys::Sound, 0);
    ShowSound(true);
}

void Settings::Set_SoundVolumeOff() {
    PlayerPrefs::SetInt(ProgressKeys::Sound, 1);
    ShowSound(false);
}

}  // namespace nh
