#pragma once
#include <filesystem>

namespace nh {

// The per-user data folder (saves, caches): SDL's pref path for the application's
// organization and folder names (AppIdentity), unless overridden (--save-dir).
class DataFolder {
public:
    static std::filesystem::path Get();
    // Used by --save-dir and by tests; created if missing.
    static void Override(const std::filesystem::path& dir);
    static void ClearOverride();
};

}  // namespace nh
