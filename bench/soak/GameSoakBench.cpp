// Two game hours of the open world, headless, as `neonharbor --headless --scene GamePlay3` runs
// it: the cost of a frame in the first ten game minutes against the last ten. A game that piles
// up objects, contact pairs or speed (a body gathering velocity swells its swept bounds) gets
// slower the longer it is played. Cost is counted twice: in instructions retired by this thread,
// which other processes on the machine do not disturb, and in thread CPU time (the median of
// ten-second chunks). NH_SOAK_MINUTES shortens the run (game minutes, at least 21).
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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

void BM_GamePlay3TwoHours(benchmark::State& state) {
    int minutes = 120;
    if (const char* m = std::getenv("NH_SOAK_MINUTES")) minutes = std::max(21, std::atoi(m));
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("nh-soak-" + std::to_string(::getpid()));
    for (auto _ : state) {
        Log::SetStderrLevel(LogLevel::Error);
        DataFolder::Override(data);
        {
            EngineConfig cfg;
            cfg.headless = true;
            cfg.seed = 1;
            Engine engine(cfg);
            PlayerPrefs::Open(data);
            engine.System<InputSystem>();
            engine.System<AudioSystem>();
            engine.System<RenderSystem>().SetScreenSize(1280, 720);
            engine.System<UISystem>();
            SceneManager::SetBuildList(RegisteredScenes());
            engine.sceneManager().LoadNow("GamePlay3");
            for (int i = 0; i < 60; ++i) engine.Step(kFrame);  // past loading

            const int frames = minutes * kFramesPerMinute;
            std::vector<double> seconds, instructions;
            seconds.reserve(size_t(frames / kChunk));
            instructions.reserve(size_t(frames / kChunk));
            InstructionCounter counter;
            double chunkStart = ThreadSeconds(), chunkInstructions = counter.Read();
            const double wallStart = ThreadSeconds();
            for (int f = 1; f <= frames; ++f) {
                engine.Step(kFrame);
                if (f % kChunk == 0) {
                    const double now = ThreadSeconds(), done = counter.Read();
                    seconds.push_back(now - chunkStart);
                    instructions.push_back(done - chunkInstructions);
                    chunkStart = now;
                    chunkInstructions = done;
                }
                if (f % (10 * kFramesPerMinute) == 0) {
                    PhysicsWorld* w = PhysicsWorld::Find();
                    const size_t n = seconds.size();
                    std::fprintf(stderr,
                                 "soak: %3d min  %.3f ms/frame  %.2f M instructions/frame  objects %d  bodies %d  "
                                 "colliders %d\n",
                                 f / kFramesPerMinute, MedianPerFrame(seconds, n - 60, n) * 1e3,
                                 MedianPerFrame(instructions, n - 60, n) * 1e-6, ObjectCount(engine),
                                 w ? w->bodyCount() : 0, w ? w->colliderCount() : 0);
                }
            }
            const size_t window = size_t(10 * kFramesPerMinute / kChunk), n = seconds.size();
            const double first = MedianPerFrame(seconds, 0, window) * 1e3;
            const double last = MedianPerFrame(seconds, n - window, n) * 1e3;
            state.SetIterationTime(ThreadSeconds() - wallStart);
            state.counters["first10_ms"] = first;
            state.counters["last10_ms"] = last;
            state.counters["ratio"] = last / first;
            if (counter.Read() >= 0) {
                const double firstI = MedianPerFrame(instructions, 0, window);
                const double lastI = MedianPerFrame(instructions, n - window, n);
                state.counters["first10_Minstr"] = firstI * 1e-6;
                state.counters["last10_Minstr"] = lastI * 1e-6;
                state.counters["ratio_instructions"] = lastI / firstI;
            }
            state.counters["game_minutes"] = minutes;
            PlayerPrefs::Close();
        }
        DataFolder::ClearOverride();
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_GamePlay3TwoHours)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
