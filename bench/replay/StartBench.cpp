// A warm start of "GamePlay3" headless, every cache of the data folder filled by an earlier run
// (navmesh, sounds, speech). Two figures (goal: first frame <= 150 ms):
// - BM_WarmStartProcess: the game binary launched as a player launches it, timed by the
//   binary itself from its entry to the end of its first frame ("start:" line), and the whole
//   process from launch to exit beside it;
// - BM_WarmStartInProcess: a fresh engine in this process, scene built and one frame stepped.
// Each on the calling thread's core only (workers follow the CPU mask).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/SceneRegistry.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {
namespace {

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::filesystem::path Here() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::filesystem::path Data() { return Here() / "bench-cache" / "start-data"; }

void OneCore() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the game binary headless for one frame of GamePlay3; its stderr in `err`.
bool Launch(const std::filesystem::path& game, double& seconds, std::string& err) {
    const std::filesystem::path log = Here() / "bench-cache" / "start-err.txt";
    const double t0 = WallSeconds();
    const pid_t child = ::fork();
    if (child == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 2);
            ::close(fd);
        }
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1);
        const std::string data = Data().string();
        ::execl(game.c_str(), game.c_str(), "--headless", "--scene", "GamePlay3", "--frames", "1", "--save-dir",
                data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    seconds = WallSeconds() - t0;
    std::ifstream in(log);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_WarmStartProcess(benchmark::State& state) {
    OneCore();
    const std::filesystem::path game = Here().parent_path().parent_path() / "neonharbor";
    std::filesystem::create_directories(Data());
    double secs = 0;
    std::string err;
    if (!Launch(game, secs, err)) {  // fills the caches
        state.SkipWithError(("the game did not run: " + err).c_str());
        return;
    }
    std::vector<double> firstFrame, process;
    for (auto _ : state) {
        if (!Launch(game, secs, err)) {
            state.SkipWithError(("the game did not run: " + err).c_str());
            return;
        }
        process.push_back(secs * 1e3);
        state.SetIterationTime(secs);
        const size_t at = err.find("start: first frame ");
        if (at != std::string::npos) firstFrame.push_back(std::atof(err.c_str() + at + 19));
    }
    state.counters["first_frame_ms"] = Median(firstFrame);
    state.counters["process_ms"] = Median(process);
}
BENCHMARK(BM_WarmStartProcess)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WarmStartInProcess(benchmark::State& state) {
    OneCore();
    Log::SetStderrLevel(LogLevel::Error);
    auto start = [] {
        DataFolder::Override(Data());
        EngineConfig cfg;
        cfg.headless = true;
        cfg.seed = 1;
        auto engine = std::make_unique<Engine>(cfg);
        PlayerPrefs::Open(DataFolder::Get());
        engine->System<InputSystem>();
        engine->System<AudioSystem>();
        engine->System<RenderSystem>().SetScreenSize(1280, 720);
        engine->System<UISystem>();
        SceneManager::SetBuildList(RegisteredScenes());
        engine->sceneManager().LoadNow("GamePlay3");
        engine->Step(1.0f / 60);
        return engine;
    };
    auto stop = [](std::unique_ptr<Engine>& engine) {
        PlayerPrefs::Close();
        engine.reset();
        DataFolder::ClearOverride();
        SoundLibrary::ForgetLoaded();  // a new process would have nothing in memory
    };
    {
        auto warm = start();
        stop(warm);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const double t0 = WallSeconds();
        auto engine = start();
        const double secs = WallSeconds() - t0;
        state.SetIterationTime(secs);
        ms.push_back(secs * 1e3);
        stop(engine);
    }
    state.counters["first_frame_ms"] = Median(ms);
}
BENCHMARK(BM_WarmStartInProcess)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
