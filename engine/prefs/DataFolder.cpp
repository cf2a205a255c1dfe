/*
 * Resolves the data folder on demand. Get checks the override on each call and otherwise looks the
 * folder up once and keeps it, so clearing an override brings back the cached folder.
 */
#include "engine/prefs/DataFolder.hpp"

#include <SDL.h>

#include <system_error>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/Log.hpp"

namespace nh {

namespace {
std::filesystem::path& OverridePath() {
    static std::filesystem::path p;
    return p;
}
}  // namespace

std::filesystem::path DataFolder::Get() {
    if (!OverridePath().empty()) return OverridePath();
    static std::filesystem::path cached;
    // An empty path stands for not looked up yet; later calls skip SDL, so an identity changed
    // after the first lookup has no effect here.
    if (cached.empty()) {
        const AppIdentity& app = AppIdentity::Current();
        char* p = SDL_GetPrefPath(app.organization.c_str(), app.folder.c_str());
        if (p) {
            cached = p;
            SDL_free(p);
        } else {
            // No pref path on this platform: fall back to the working folder.
            const std::string local = app.command + "-data";
            Log::WarningOnce("prefpath", "no per-user data folder (", SDL_GetError(), "); using ./", local);
            cached = std::filesystem::current_path() / local;
            std::error_code ec;
            std::filesystem::create_directories(cached, ec);
        }
    }
    return cached;
}

void DataFolder::Override(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("cannot create data folder '", dir.string(), "': ", ec.message());
    // The override is taken even when creation failed, and an empty dir counts as none in Get.
    OverridePath() = dir;
}

void DataFolder::ClearOverride() { OverridePath().clear(); }

}  // namespace nh
