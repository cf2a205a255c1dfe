#include "engine/prefs/PrefsSystem.hpp"

#include "engine/prefs/PlayerPrefs.hpp"

namespace nh {

PrefsSystem::~PrefsSystem() { PlayerPrefs::FlushIfOpen(); }

void PrefsSystem::OnApplicationPause(bool paused) {
    // Going to the background may be the last chance: phones kill paused apps without notice.
    if (paused)
        PlayerPrefs::FlushIfOpen();
}

void PrefsSystem::OnApplicationQuit() { PlayerPrefs::FlushIfOpen(); }

}  // namespace nh
