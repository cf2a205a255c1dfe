// Two game hours of the open world, headless, as `neonharbor --headless --scene GamePlay3` runs
// it: the cost of a frame in the first ten game minutes against the last ten. A game that piles
// up objects, contact pairs or speed (a body gathering velocity swells its swept bounds) gets
// slower the longer it is played. Cost is thread CPU time, the median of ten-second chunks; also
// instructions retired where the machine offers the counter (other processes do not disturb
// it), and against a fresh game run alongside in a child process during the last ten minutes,
// so a change in machine load cannot pass for growth. NH_SOAK_MINUTES shortens the run (game
// minutes, at least 21).
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 3600;
constexpr int kChunk = 600;  // ten game seconds

double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Instructions retired by the calling thread in user space; -1 when the counter is not available.
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = int(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    double Read() const {
        uint64_t n = 0;
        if (fd_ < 0 || ::read(fd_, &n, sizeof n) != sizeof n) return -1;
        return double(n);
    }

private:
    int fd_ = -1;
};

int ObjectCount(Engine& e) {
    int n = 0;
    e.ForEachObject([&](GameObject*) { ++n; });
    return n;
}

// The median of the chunks in [first, last), per frame: one slow stretch (another process on
// the core) does not move it.
double MedianPerFrame(const std::vector<double>& chunks, size_t first, size_t last) {
    std::vector<double> v(chunks.begin() + long(first), chunks.begin() + long(last));
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2] / kChunk;
}

// One headless game of "GamePlay3", set up as the game binary sets it up.
class Game {
public:
    explicit Game(const std::filesystem::path& data) : data_(data) {
        Log::SetStderrLevel(LogLevel::Error);
        DataFolder::Override(data_);
        EngineConfig cfg;
        cfg.headless = true;
        cfg.seed = 1;
        engine_ = std::make_unique<Engine>(cfg);
        PlayerPrefs::Open(data_);
        engine_->System<InputSystem>();
        engine_->System<AudioSystem>();
        engine_->System<RenderSystem>().SetScreenSize(1280, 720);
        engine_->System<UISystem>();
        SceneManager::SetBuildList(RegisteredScenes());
        engine_->sceneManager().LoadNow("GamePlay3");
        for (int i = 0; i < 60; ++i) engine_->Step(kFrame);  // past loading
    }
    ~Game() {
        PlayerPrefs::Close();
        engine_.reset();
        DataFolder::ClearOverride();
    }
    Engine& engine() { return *engine_; }

    // Runs `frames` frames, appending the thread CPU seconds and instructions of each chunk.
    void Run(int frames, std::vector<double>& seconds, std::vector<double>& instructions, int reportFrom = -1) {
        InstructionCounter counter;
        double chunkStart = ThreadSeconds(), chunkInstructions = counter.Read();
        for (int f = 1; f <= frames; ++f) {
            engine_->Step(kFrame);
            ++frame_;
            if (f % kChunk == 0) {
                const double now = ThreadSeconds(), done = counter.Read();
                seconds.push_back(now - chunkStart);
                instructions.push_back(done < 0 ? -1 : done - chunkInstructions);
                chunkStart = now;
                chunkInstructions = done;
            }
            if (reportFrom >= 0 && frame_ % (10 * kFramesPerMinute) == 0) {
                PhysicsWorld* w = PhysicsWorld::Find();
                const size_t n = seconds.size();
                std::fprintf(stderr, "soak: %3d min  %.3f ms/frame  objects %d  bodies %d  colliders %d\n",
                             frame_ / kFramesPerMinute, MedianPerFrame(seconds, n - std::min<size_t>(n, 60), n) * 1e3,
                             ObjectCount(*engine_), w ? w->bodyCount() : 0, w ? w->colliderCount() : 0);
            }
        }
    }

private:
    std::filesystem::path data_;
    std::unique_ptr<Engine> engine_;
    int frame_ = 0;
};

// A fresh game in a child process, started on request and run for ten game minutes while the
// aged game runs its last ten on another core: both meet the same machine load.
class FreshGameAlongside {
public:
    explicit FreshGameAlongside(const std::filesystem::path& data) {
        if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) return;
        pid_ = ::fork();
        if (pid_ != 0) {
            ::close(toChild_[0]);
            ::close(toParent_[1]);
            return;
        }
        ::close(toChild_[1]);
        ::close(toParent_[0]);
        char go;
        if (::read(toChild_[0], &go, 1) != 1) ::_exit(1);
        double perFrame = -1;
        {
            Game game(data);
            std::vector<double> seconds, instructions;
            if (::write(toParent_[1], "r", 1) != 1) ::_exit(1);
            game.Run(10 * kFramesPerMinute, seconds, instructions);
            perFrame = MedianPerFrame(seconds, 0, seconds.size());
        }
        if (::write(toParent_[1], &perFrame, sizeof perFrame) != sizeof perFrame) ::_exit(1);
        ::_exit(0);
    }
    ~FreshGameAlongside() {
        if (pid_ > 0) {
            ::close(toChild_[1]);
            ::close(toParent_[0]);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Starts the fresh game and waits until it is loaded.
    bool Start() {
        char ready;
        return pid_ > 0 && ::write(toChild_[1], "g", 1) == 1 && ::read(toParent_[0], &ready, 1) == 1;
    }
    // Its median CPU seconds per frame; -1 when it failed.
    double Result() {
        double perFrame = -1;
        if (pid_ <= 0 || ::read(toParent_[0], &perFrame, sizeof perFrame) != sizeof perFrame) return -1;
        return perFrame;
    }

private:
    pid_t pid_ = -1;
    int toChild_[2] = {-1, -1}, toParent_[2] = {-1, -1};
};

void BM_GamePlay3TwoHours(benchmark::State& state) {
    int minutes = 120;
    if (const char* m = std::getenv("NH_SOAK_MINUTES")) minutes = std::max(21, std::atoi(m));
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    for (auto _ : state) {
        // Forked before any engine or thread exists, so the child starts clean.
        FreshGameAlongside fresh(tmp / ("nh-soak-fresh-" + tag));
        const auto start = std::chrono::steady_clock::now();
        std::vector<double> seconds, instructions;
        {
            Game game(tmp / ("nh-soak-" + tag));
            game.Run((minutes - 10) * kFramesPerMinute, seconds, instructions, 0);
            const bool alongside = fresh.Start();
            game.Run(10 * kFramesPerMinute, seconds, instructions, 0);
            const double freshPerFrame = alongside ? fresh.Result() : -1;
            const size_t window = size_t(10 * kFramesPerMinute / kChunk), n = seconds.size();
            const double first = MedianPerFrame(seconds, 0, window), last = MedianPerFrame(seconds, n - window, n);
            state.counters["first10_ms"] = first * 1e3;
            state.counters["last10_ms"] = last * 1e3;
            state.counters["ratio"] = last / first;
            if (freshPerFrame > 0) {
                state.counters["fresh_alongside_ms"] = freshPerFrame * 1e3;
                state.counters["ratio_alongside"] = last / freshPerFrame;
            }
            if (instructions[0] >= 0) {
                const double firstI = MedianPerFrame(instructions, 0, window);
                const double lastI = MedianPerFrame(instructions, n - window, n);
                state.counters["ratio_instructions"] = lastI / firstI;
            }
            state.counters["game_minutes"] = minutes;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::error_code ec;
    std::filesystem::remove_all(tmp / ("nh-soak-" + tag), ec);
    std::filesystem::remove_all(tmp / ("nh-soak-fresh-" + tag), ec);
}
BENCHMARK(BM_GamePlay3TwoHours)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
