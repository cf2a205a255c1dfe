#include "engine/prefs/PrefsSystem.hpp"

#include "engine/prefs/PlayerPrefs.hpp"

namespace nh {

PrefsSystem::~PrefsSystem() { PlayerPrefs::FlushIfOpen(); }

void PrefsSystem::OnFrameEnd() {
    const bool requested = PlayerPrefs::TakeFlushRequest();
    if (!PlayerPrefs::IsOpen()) return;
    PrefsStore& store = PlayerPrefs::Store();
    const Clock::time_point now = Clock::now();
    // A flush made elsewhere (pause, Save) starts the wait again.
    if (store.flushCount() != flushesSeen_) {
        flushesSeen_ = store.flushCount();
        nextAutosave_ = now + kAutosaveInterval;
    }
    if (!store.dirty() || (!requested && now < nextAutosave_)) return;
    const bool ok = store.Flush();
    flushesSeen_ = store.flushCount();
    nextAutosave_ = now + (ok ? kAutosaveInterval : kRetryInterval);
}

void PrefsSystem::OnApplicationPause(bool paused) {
    // Going to the background may be the last chance: phones kill paused apps without notice.
    if (paused)
        PlayerPrefs::FlushIfOpen();
}

void PrefsSystem::OnApplicationQuit() { PlayerPrefs::FlushIfOpen(); }

}  // namespace nh
