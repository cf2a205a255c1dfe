// "GamePlay3" as the game binary runs it: the street-level frame drawn (draw calls and GL
// calls counted by the backend, frames a second), the headless frame's cost on one core and its
// first frames after the load, and a warm start to the first frame.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/SceneRegistry.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "game/missions/GameManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
double ProcessSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::filesystem::path DataDir() {
    return std::filesystem::temp_directory_path() / ("nh-bench-gameplay-" + std::to_string(::getpid()));
}

// The data folder is the run's own: removed when the benchmarks are done.
const struct RemoveDataDir {
    ~RemoveDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(DataDir(), ec);
    }
} kRemoveDataDir;

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// One game set up as the binary sets it up; with a window when `window` is given.
struct Game {
    std::unique_ptr<Engine> engine;
    explicit Game(Window* window, const char* quality = nullptr) {
        Log::SetStderrLevel(LogLevel::Error);
        DataFolder::Override(DataDir());
        EngineConfig cfg;
        cfg.headless = window == nullptr;
        cfg.seed = 1;
        engine = std::make_unique<Engine>(cfg);
        PlayerPrefs::Open(DataFolder::Get());
        engine->System<InputSystem>();
        engine->System<AudioSystem>();
        RenderSystem& rs = engine->System<RenderSystem>();
        engine->System<UISystem>();
        if (quality)
            rs.SetQuality(std::string(quality) == "low"      ? QualityLevel::Low
                          : std::string(quality) == "medium" ? QualityLevel::Medium
                                                             : QualityLevel::High);
        if (window) rs.AttachWindow(window);
        else rs.SetScreenSize(1280, 720);
        rs.SetDynamicResolution(false);
        SceneManager::SetBuildList(RegisteredScenes());
    }
    ~Game() {
        engine->System<RenderSystem>().AttachWindow(nullptr);
        PlayerPrefs::Close();
        engine.reset();
        DataFolder::ClearOverride();
    }
    void Load() { engine->sceneManager().LoadNow("GamePlay3"); }
};

// Street level: the player's own camera a few seconds after the load, the landing panel tapped
// away as a player would (the second arg 1 keeps it up: its dimmed full-screen page is the UI's
// worst case). Arg: quality 0..2, or 3 for automatic quality with dynamic resolution (the game's
// default).
void BM_GamePlay3Street(benchmark::State& state) {
    const char* names[] = {"low", "medium", "high", nullptr};
    WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;
    wo.offscreen = std::getenv("DISPLAY") == nullptr;
    wo.offscreenFallback = true;
    auto window = Window::Create(wo);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    Game game(window.get(), names[state.range(0)]);
    RenderSystem& rs = game.engine->System<RenderSystem>();
    if (state.range(0) == 3) {
        rs.SetAutoQuality();
        rs.SetDynamicResolution(true);
    }
    game.Load();
    if (state.range(1) == 0 && GameManager::instance) GameManager::instance->FirstInstuctionPanelOff();
    for (int i = 0; i < 120; ++i) {
        game.engine->Step(kFrame);
        window->Present();
    }
    RenderStats sum{};
    int frames = 0;
    double t0 = WallSeconds(), cpu0 = ProcessSeconds(), main0 = ThreadSeconds();
    for (auto _ : state) {
        game.engine->Step(kFrame);
        window->Present();
        const RenderStats& s = game.engine->System<RenderSystem>().stats();
        sum.drawCalls += s.drawCalls;
        sum.shadowDrawCalls += s.shadowDrawCalls;
        sum.glCalls += s.glCalls;
        sum.triangles += s.triangles;
        ++frames;
    }
    double secs = WallSeconds() - t0;
    // CPU time (all threads, and the game's own thread) holds still when other work shares the
    // cores, so runs on a busy machine compare; a software renderer's frame is nearly all of it.
    double cpuMs = (ProcessSeconds() - cpu0) * 1e3 / frames, mainMs = (ThreadSeconds() - main0) * 1e3 / frames;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["main_ms"] = mainMs;
    state.counters["draw_calls"] = double(sum.drawCalls) / frames;
    state.counters["shadow_draws"] = double(sum.shadowDrawCalls) / frames;
    state.counters["gl_calls"] = double(sum.glCalls) / frames;
    state.counters["triangles"] = double(sum.triangles) / frames;
    state.counters["fps"] = frames / secs;
    state.counters["scale"] = rs.sceneScale();
    state.counters["software"] = rs.softwareRenderer();
}
BENCHMARK(BM_GamePlay3Street)
    ->ArgsProduct({{0, 1, 2, 3}, {0}})
    ->Args({3, 1})
    ->ArgNames({"quality", "landing"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->UseRealTime();

// Headless on the calling thread's CPU time: the median and 99th percentile frame, and the
// longest of the first ten frames after the load against the median.
void BM_GamePlay3Headless(benchmark::State& state) {
    {
        Game warm(nullptr);  // the data folder's caches (navmesh, sounds, speech) filled, as after a first run
        warm.Load();
        for (int i = 0; i < 10; ++i) warm.engine->Step(kFrame);
    }
    for (auto _ : state) {
        Game game(nullptr);
        game.Load();
        std::vector<double> ms;
        for (int i = 0; i < 1200; ++i) {
            double t = ThreadSeconds();
            game.engine->Step(kFrame);
            ms.push_back((ThreadSeconds() - t) * 1e3);
        }
        std::vector<double> steady(ms.begin() + 60, ms.end());
        double p50 = Percentile(steady, 0.5);
        state.counters["p50_ms"] = p50;
        state.counters["p99_ms"] = Percentile(steady, 0.99);
        double first = *std::max_element(ms.begin(), ms.begin() + 10);
        state.counters["first10_max_ms"] = first;
        state.counters["first10_over_median"] = first / p50;
    }
}
BENCHMARK(BM_GamePlay3Headless)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Warm start: everything cached from an earlier run, wall time from a fresh engine to the end of
// the first frame of the main menu (music and click sound made or loaded), headless.
void BM_WarmStart(benchmark::State& state) {
    {
        Game warm(nullptr);
        warm.engine->sceneManager().LoadNow("Menu");
        warm.engine->Step(kFrame);
    }
    for (auto _ : state) {
        double t = WallSeconds();
        {
            Game game(nullptr);
            game.engine->sceneManager().LoadNow("Menu");
            game.engine->Step(kFrame);
            state.SetIterationTime(WallSeconds() - t);
            SoundLibrary::ForgetLoaded();  // a new process would have nothing in memory
        }
    }
}
BENCHMARK(BM_WarmStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh
