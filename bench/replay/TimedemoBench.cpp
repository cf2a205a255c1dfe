// A timedemo of five minutes of play in the busiest open world ("GamePlay3Timedemo": the whole
// city, 40 AI cars, the walkers, twenty robot shooters fighting the player), played back by the
// game's own `--timedemo` on one core, headless. The run is recorded once by the setup (the
// player's input scripted through the devices, as a tester plays) and kept beside the bench
// binary in bench-cache/, made again whenever the build changes. Reports the median, 99th percentile and
// longest frame (goal: p99 <= 1.5 ms, longest <= 2 x median) and the longest of the first ten
// frames after the load (goal: <= 2 x median), split into simulation and
// rendering, and whether the replay reproduced its run; wall-clock figures and, beside them, the
// thread's CPU time per frame, which a loaded machine does not inflate. NH_TIMEDEMO_MINUTES
// shortens the run.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/app/App.hpp"
#include "engine/app/Application.hpp"
#include "engine/app/Replay.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/missions/GameStateHash.hpp"
#include "game/missions/UIManager.hpp"

namespace nh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kScene = "GamePlay3Timedemo";

// Beside the bench binary, inside the build, wherever it is run from.
std::filesystem::path Cache() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path() : exe.parent_path()) / "bench-cache";
}

// Plays `minutes` of the scene through injected device events, recording as the app does.
std::string Record(const std::filesystem::path& file, int minutes) {
    const std::filesystem::path store = Cache() / "timedemo-store";
    std::filesystem::remove_all(store);
    DataFolder::Override(Cache() / "data");
    std::string why;
    {
        EngineConfig cfg;
        cfg.seed = 2026;
        cfg.headless = true;
        Engine engine(cfg);
        PlayerPrefs::Open(store);
        auto& rec = engine.System<ReplayRecorder>();
        rec.Start(kScene, cfg.seed, 1280, 720);
        auto& input = engine.System<InputSystem>();
        engine.System<AudioSystem>();
        engine.System<RenderSystem>().SetScreenSize(1280, 720);
        engine.System<UISystem>();
        Screen::SetSize(1280, 720);
        SceneManager::SetBuildList(RegisteredScenes());
        engine.sceneManager().LoadNow(kScene);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) engine.Step(kFrame);
        };
        auto tap = [&](KeyCode k) {
            input.Inject(InputEvent::Key(k, true));
            frames(3);
            input.Inject(InputEvent::Key(k, false));
            frames(3);
        };
        frames(30);
        if (UIManager* ui = UIManager::instance; ui && ui->landingInstructionPanel)
            if (auto* ok = ui->landingInstructionPanel->GetComponentInChildren<Button>()) {
                const Vector2 at = UISystem::CentreOf(ok->gameObject());
                input.Inject(InputEvent::TouchBegan(9, at));
                frames(3);
                input.Inject(InputEvent::TouchEnded(9, at));
            }
        frames(30);
        tap(KeyCode::Tab);  // guns out
        // Round after round: turn, fire a burst, step about, now and then a few seconds' run.
        const int total = minutes * 3600;
        for (int round = 0; Time::frameCount < total; ++round) {
            input.Inject(InputEvent::MouseButton(0, true, {700, 400}));
            for (int f = 0; f < 40; ++f) {
                input.Inject(InputEvent::MouseMove(
                    {700, 400}, {round % 3 == 0 ? -5.0f : 4.0f, f % 20 < 10 ? 0.5f : -0.5f}));
                frames(1);
            }
            input.Inject(InputEvent::MouseButton(0, false, {700, 400}));
            const KeyCode walk = round % 4 == 0   ? KeyCode::W
                                 : round % 4 == 1 ? KeyCode::A
                                 : round % 4 == 2 ? KeyCode::S
                                                  : KeyCode::D;
            input.Inject(InputEvent::Key(walk, true));
            frames(round % 7 == 0 ? 180 : 45);
            input.Inject(InputEvent::Key(walk, false));
            frames(15);
        }
        rec.Finish();
        why = WriteReplay(file, rec.replay);
    }
    PlayerPrefs::Close();
    DataFolder::ClearOverride();
    std::filesystem::remove_all(store);
    return why;
}

// Runs the game's entry point with `args`, returning its status and what it printed.
int RunGame(std::vector<std::string> args, std::string& out) {
    args.insert(args.begin(), "neonharbor");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const std::filesystem::path capture = Cache() / "timedemo-out.json";
    std::fflush(stdout);
    const int saved = ::dup(1);
    FILE* f = std::fopen(capture.c_str(), "w");
    ::dup2(::fileno(f), 1);
    const int status = RunApp(int(argv.size()), argv.data(), RegisteredScenes());
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(f);
    std::ifstream in(capture);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return status;
}

// The number after `"key": ` (within `section` when given) in the timedemo's JSON.
double Field(const std::string& json, const std::string& section, const std::string& key) {
    size_t at = section.empty() ? 0 : json.find("\"" + section + "\"");
    if (at == std::string::npos)
        return -1;
    at = json.find("\"" + key + "\": ", at);
    return at == std::string::npos ? -1 : std::atof(json.c_str() + at + key.size() + 4);
}

void BM_Timedemo(benchmark::State& state) {
    // One core, as the slowest phone the game aims at gives it.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    Log::SetStderrLevel(LogLevel::Error);
    AddGameStateToHash();
    int minutes = 5;
    if (const char* m = std::getenv("NH_TIMEDEMO_MINUTES"))
        minutes = std::max(1, std::atoi(m));
    std::filesystem::create_directories(Cache());
    const std::filesystem::path file = Cache() / ("timedemo-" + std::to_string(minutes) + "min.nhr");
    Replay old;
    if (ReadReplay(file, old) != "" || old.buildVersion != BuildVersion() || old.scene != kScene) {
        // Recorded in a child, so the replay below starts from a fresh process as the game does.
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string why = Record(file, minutes);
            if (!why.empty())
                std::fprintf(stderr, "timedemo: recording failed: %s\n", why.c_str());
            std::fflush(stderr);
            ::_exit(why.empty() ? 0 : 1);
        }
        int status = -1;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("recording the run failed");
            return;
        }
    }
    for (auto _ : state) {
        std::string json;
        const int status = RunGame(
            {"--headless", "--save-dir", (Cache() / "data").string(), "--timedemo", file.string()}, json);
        state.counters["reproduced"] = status == 0 ? 1 : 0;
        state.counters["frames"] = Field(json, "", "frames");
        state.counters["p50_ms"] = Field(json, "frame_ms", "median");
        state.counters["p99_ms"] = Field(json, "frame_ms", "p99");
        state.counters["max_ms"] = Field(json, "frame_ms", "max");
        state.counters["max_over_median"] = Field(json, "", "longest_over_median");
        state.counters["longest_frame"] = Field(json, "", "longest_frame");
        state.counters["sim_p50_ms"] = Field(json, "simulation_ms", "median");
        state.counters["sim_p99_ms"] = Field(json, "simulation_ms", "p99");
        state.counters["render_p50_ms"] = Field(json, "rendering_ms", "median");
        state.counters["render_p99_ms"] = Field(json, "rendering_ms", "p99");
        state.counters["cpu_p50_ms"] = Field(json, "cpu_frame_ms", "median");
        state.counters["cpu_p99_ms"] = Field(json, "cpu_frame_ms", "p99");
        state.counters["cpu_max_ms"] = Field(json, "cpu_frame_ms", "max");
        state.counters["cpu_max_over_median"] = Field(json, "", "cpu_longest_over_median");
        state.counters["cpu_longest_frame"] = Field(json, "", "cpu_longest_frame");
        // The first ten frames after the load (goal: <= 2 x the median).
        state.counters["first10_max_ms"] = Field(json, "", "first10_max_ms");
        state.counters["first10_over_median"] = Field(json, "", "first10_over_median");
        state.counters["cpu_first10_max_ms"] = Field(json, "", "cpu_first10_max_ms");
        state.counters["cpu_first10_over_median"] = Field(json, "", "cpu_first10_over_median");
        std::fprintf(stderr, "timedemo: %s", json.c_str());
    }
}
BENCHMARK(BM_Timedemo)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
