#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/prefs/PrefsStore.hpp"

namespace nh {

// The game's one progress store, reached from anywhere. Used before Open, it opens
// <DataFolder::Get()>/progress.store itself. While an engine runs, its PrefsSystem flushes
// the store when the app goes to the background and when it quits, at the end of a frame that
// asked for it (RequestFlush), and otherwise at most once a second while changes wait.
class PlayerPrefs {
public:
    static constexpr std::string_view kFileName = "progress.store";

    // Loads <folder>/progress.store (the folder is created if missing); flushes and replaces
    // any store already open.
    static void Open(const std::filesystem::path& folder);
    // Flushes and closes the store; the next use opens it again. False when the flush failed.
    static bool Close();
    static bool IsOpen();

    // The stored value, or `defaultValue` when the key was never written.
    static int GetInt(std::string_view key, int defaultValue = 0);
    // Visible to every later read at once; lasting after the next flush.
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Flushes now; failures are logged by the store.
    static void Save();
    // Flushes the store only if one is open; never opens one. Returns false when the flush failed.
    static bool FlushIfOpen();
    // Progress was earned: make it lasting at the end of this frame. Any number of requests in a
    // frame cost one write; without a running engine the store is flushed at once.
    static void RequestFlush();
    // Takes the pending request; used by PrefsSystem.
    static bool TakeFlushRequest();

    static PrefsStore& Store();
};

}  // namespace nh
