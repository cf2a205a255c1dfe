/*
 * Keeps one store per process behind static calls. Store opens it on first use and, like Open,
 * makes sure a running engine has the system that flushes it; reads and writes then act on the
 * store's memory. RequestFlush raises a flag which that system takes at the end of the frame.
 */
#include "engine/prefs/PlayerPrefs.hpp"

#include <system_error>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PrefsSystem.hpp"

namespace nh {

namespace {

std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

bool gFlushRequested = false;

// Each engine (tests make many) gets its own PrefsSystem so pause and quit always flush.
void EnsureSystem() {
    if (Engine* e = Engine::TryGet(); e && !e->FindSystem<PrefsSystem>())
        e->System<PrefsSystem>();
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& folder) {
    // Closing first writes the old store's changes before the new one loads, so reopening the same
    // folder after a good flush reads them back.
    Close();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        Log::Error("cannot create data folder '", folder.string(), "': ", ec.message());
    Current() = std::make_unique<PrefsStore>(folder / kFileName);
    EnsureSystem();
}

bool PlayerPrefs::Close() {
    if (!Current())
        return true;
    const bool ok = Current()->Flush();
    Current().reset();
    return ok;
}

bool PlayerPrefs::IsOpen() { return Current() != nullptr; }

PrefsStore& PlayerPrefs::Store() {
    if (!Current())
        Open(DataFolder::Get());
    // Repeated on each access, because an engine may have started or been replaced since the store
    // was opened.
    EnsureSystem();
    return *Current();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Flush(); }

bool PlayerPrefs::FlushIfOpen() { return Current() ? Current()->Flush() : true; }

void PlayerPrefs::RequestFlush() {
    if (!Current()) return;
    Engine* e = Engine::TryGet();
    // Without the system nothing would take the flag at a frame's end, so the write happens here.
    if (!e || !e->FindSystem<PrefsSystem>()) {
        Current()->Flush();
        return;
    }
    gFlushRequested = true;
}

bool PlayerPrefs::TakeFlushRequest() {
    const bool was = gFlushRequested;
    gFlushRequested = false;
    return was;
}

}  // namespace nh
