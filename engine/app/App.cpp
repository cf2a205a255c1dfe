#include "engine/app/App.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/AppOptions.hpp"
#include "engine/app/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace nh {

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

std::string SceneNames(const std::vector<SceneEntry>& scenes) {
    std::string s;
    for (const auto& e : scenes) s += (s.empty() ? "" : ", ") + e.name;
    return s;
}

}  // namespace

int RunApp(int argc, char** argv, std::vector<SceneEntry> scenes) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptionsResult parsed = ParseAppOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "neonharbor: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    const AppOptions& opt = parsed.options;
    if (opt.help) {
        std::fputs(AppUsage().c_str(), stdout);
        return 0;
    }
    if (scenes.empty()) {
        std::fprintf(stderr, "neonharbor: no scenes are built into this binary\n");
        return 1;
    }
    int firstScene = 0;
    if (!opt.scene.empty()) {
        firstScene = -1;
        for (size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i].name == opt.scene) firstScene = int(i);
        if (firstScene < 0) {
            std::fprintf(stderr, "neonharbor: unknown scene '%s' (scenes: %s)\n", opt.scene.c_str(),
                         SceneNames(scenes).c_str());
            return 2;
        }
    }
    if (!opt.saveDir.empty()) DataFolder::Override(opt.saveDir);

    EngineConfig cfg;
    cfg.seed = opt.seed;
    cfg.headless = opt.headless;
    Engine engine(cfg);
    // Open the store up front so its flushing system exists before any frame runs.
    PlayerPrefs::Open(DataFolder::Get());
    SceneManager::SetBuildList(std::move(scenes));
    engine.sceneManager().LoadNow(firstScene);

    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; !engine.quitRequested() && (opt.frames < 0 || frame < opt.frames); ++frame) {
        float dt = kHeadlessFrameTime;
        if (!opt.headless) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        engine.Step(dt);
    }
    engine.SendApplicationQuit();
    PlayerPrefs::Close();
    return 0;
}

}  // namespace nh
