/*
 * Carries a run that is recorded, replayed, timed or soaked through the engine's frames. Open
 * reads the recording and switches replaying on, so it comes before Scene, Seed and OpenStore,
 * which answer from the recording once it is loaded. OpenStore sets up the starting progress, and
 * Begin takes the first measurements. For each frame BeforeFrame feeds in recorded input, then
 * AfterFrame compares the world with the recording and collects times. End writes or prints the
 * results and turns them into the exit status.
 */
#include "engine/app/Playback.hpp"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/app/Application.hpp"
#include "engine/app/StateHash.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/AppIdentity.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/math/Random.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {

namespace {

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Resident memory of this process in MB; -1 where /proc is not there.
double ResidentMegabytes() {
    // The first two fields of statm are the total and the resident size, both in pages; with
    // 4096-byte pages, 25600 resident pages give 100 MB.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return -1;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the allocator has handed out and not had back, in MB: beside the resident size, it tells
// a leak (both climb) from the allocator keeping freed pages (only the resident size climbs).
double HeapInUseMegabytes() {
    const struct mallinfo2 m = ::mallinfo2();
    // uordblks counts the bytes in use inside the heap arenas and hblkhd those in separately
    // mapped blocks, so large allocations are included.
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Least-squares slope of (x, y) pairs; 0 with fewer than two.
double Slope(const std::vector<std::pair<double, double>>& points) {
    if (points.size() < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (auto [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = double(points.size()), d = n * sxx - sx * sx;
    // For (0, 100), (1, 102), (2, 104): n = 3, sx = 3, sy = 306, sxx = 5 and sxy = 310, so d = 6
    // and the slope is (930 - 918) / 6 = 2. d is 0 when all x are equal.
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

void PutStore(const std::map<std::string, int32_t, std::less<>>& store) {
    // Emptied first, so that keys added during an earlier loop do not survive beside the recorded
    // ones.
    PlayerPrefs::DeleteAll();
    for (const auto& [k, v] : store) PlayerPrefs::SetInt(k, v);
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Quotes and backslashes get a backslash in front. Control characters are left out, since
        // JSON does not allow them raw in a string.
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + '"';
}

std::string StatsJson(const FrameTimeStats& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"median\": %.4f, \"p99\": %.4f, \"max\": %.4f}", s.median, s.p99,
                  s.max);
    return buf;
}

// The longest of the first ten frames after the load: one-off work left in them shows here.
float First10(const std::vector<float>& ms) {
    float worst = 0;
    for (size_t i = 0; i < std::min<size_t>(10, ms.size()); ++i) worst = std::max(worst, ms[i]);
    return worst;
}

}  // namespace

FrameTimeStats FrameTimeStats::Of(const std::vector<float>& ms) {
    FrameTimeStats s;
    if (ms.empty())
        return s;
    // Sorts a copy, because maxFrame below is an index into the times in the order they were
    // given.
    std::vector<float> v = ms;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    // With 200 frames this is index 198, the second largest; with 10 it is index 9, the largest.
    // For an even count the median above is the upper of the two middle values.
    s.p99 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
    s.max = v.back();
    s.maxFrame = size_t(std::max_element(ms.begin(), ms.end()) - ms.begin());
    return s;
}

Playback::Playback(const AppOptions& options) : options_(options) {
    replayFile_ = !options.timedemo.empty() ? options.timedemo : options.replay;
    timedemo_ = !options.timedemo.empty();
    // The frame summary is for runs given --frames; a timedemo and a soak print their own reports.
    frameLog_ = !timedemo_ && options.frames > 0 && options.soakMinutes == 0;
}

Playback::~Playback() {
    // The folder is set only for a replay, so nothing is removed otherwise. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    if (!storeFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(storeFolder_, ec);
    }
}

std::string Playback::Open() {
    if (replayFile_.empty())
        return {};
    if (std::string why = ReadReplay(replayFile_, replay_); !why.empty())
        return "cannot replay '" + replayFile_ + "': " + why;
    // BeforeFrame reads a frame straight after Restart, so a looping replay needs at least one.
    if (replay_.frames.empty())
        return "cannot replay '" + replayFile_ + "': it holds no frames";
    if (replay_.buildVersion != BuildVersion())
        Log::Warning("the replay '", replayFile_, "' was recorded by build ", replay_.buildVersion,
                     ", this is ", BuildVersion(), ": it may play out differently");
    replaying_ = true;
    loops_ = options_.soakMinutes > 0;
    return {};
}

// A replay starts in its recorded scene whatever `fallback` says; the warning appears only when
// the two differ.
std::string Playback::Scene(const std::string& fallback) const {
    if (!replaying_)
        return fallback;
    if (!fallback.empty() && fallback != replay_.scene)
        Log::Warning("--scene ", fallback, " is ignored: the replay starts in ",
                     replay_.scene.empty() ? std::string("the launch scene") : replay_.scene);
    return replay_.scene;
}

uint64_t Playback::Seed(uint64_t fallback) const { return replaying_ ? replay_.seed : fallback; }

void Playback::OpenStore(Engine& engine, const std::string& scene, int width, int height) {
    scene_ = scene;
    if (recording())
        engine.System<ReplayRecorder>().Start(scene, engine.config().seed, width, height);
    if (replaying_) {
        // The process id in the name keeps replays running side by side apart. Removing the folder
        // first clears what an earlier process with the same id may have left.
        storeFolder_ =
            std::filesystem::temp_directory_path() /
            (AppIdentity::Current().command + "-replay-" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(storeFolder_, ec);
        // Opened before PutStore, whose DeleteAll would otherwise act on the store that was open
        // until now.
        PlayerPrefs::Open(storeFolder_);
        PutStore(replay_.startStore);
        return;
    }
}

void Playback::Begin(Engine& engine) {
    wallStart_ = WallSeconds();
    engine.measureCpuTime = timedemo_ || frameLog_;
    if (options_.soakMinutes > 0) {
        rss_.emplace_back(0, ResidentMegabytes());
        heap_.emplace_back(0, HeapInUseMegabytes());
    }
}

void Playback::Pause(Engine& engine, bool paused) {
    // Live pauses are dropped in a replay, because BeforeFrame sends the recorded ones at their
    // own frames.
    if (replaying_)
        return;
    if (recording())
        engine.System<ReplayRecorder>().NotePause(paused);
    engine.SendApplicationPause(paused);
}

void Playback::ScreenSize(int width, int height) {
    if (!recording())
        return;
    if (Engine* e = Engine::TryGet())
        if (auto* rec = e->FindSystem<ReplayRecorder>())
            rec->NoteScreenSize(width, height);
}

void Playback::Restart(Engine& engine) {
    // The soak plays the run again in the same process: same seed, same start of progress.
    Random::InitState(replay_.seed);
    // Seed and progress are put back before the load, so the scene finds both in place when it
    // starts.
    PutStore(replay_.startStore);
    engine.sceneManager().LoadNow(scene_);
    nextFrame_ = 0;
    nextCheck_ = 0;
    // From here on CheckFrame returns at once: only the first pass is compared with the recording.
    firstLoop_ = false;
}

// False ends the run. `dt` is replaced only in a replay; otherwise the caller's value stands.
bool Playback::BeforeFrame(Engine& engine, float& dt) {
    if (options_.soakMinutes > 0 && gameSeconds_ >= options_.soakMinutes * 60.0)
        return false;
    if (!replaying_)
        return true;
    if (nextFrame_ >= replay_.frames.size()) {
        if (!loops_) {
            // Tells End that the recording ran out, as opposed to a run that was quit early.
            replayEnded_ = true;
            return false;
        }
        Restart(engine);
    }
    // nextFrame_ moves on here, so in AfterFrame it is the number of frames played, 1 after the
    // first, and the checks are matched by that number.
    const ReplayFrame& f = replay_.frames[nextFrame_++];
    for (bool p : f.pauses) engine.SendApplicationPause(p);
    // A width of 0 leaves the size as it is. A recorded size is applied only when the render
    // system has no window.
    if (f.width > 0) {
        if (auto* rs = engine.FindSystem<RenderSystem>(); rs && !rs->window()) {
            rs->SetScreenSize(f.width, f.height);
            Screen::SetSize(f.width, f.height);
        }
    }
    auto& input = engine.System<InputSystem>();
    for (const InputEvent& e : f.events) input.Inject(e);
    dt = f.dt;
    return true;
}

// Compares the world with the recorded check for `frame`, if there is one. With checks at 60 and
// 120, frames 1 to 59 return early and frame 60 compares. Once a difference is found nothing more
// is compared, so parted_ names the earliest.
void Playback::CheckFrame(uint32_t frame) {
    if (!firstLoop_ || !parted_.empty())
        return;
    while (nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].frame < frame) ++nextCheck_;
    if (nextCheck_ >= replay_.checks.size() || replay_.checks[nextCheck_].frame != frame)
        return;
    const ReplayCheck& want = replay_.checks[nextCheck_++];
    const ReplayCheck got = TakeReplayCheck(frame);
    if (got.parts != want.parts) {
        parted_ = "after frame " + std::to_string(frame) + " (" + DifferingParts(want, got) + ")";
        Log::Warning("the replay parted from its recorded run ", parted_);
    }
}

void Playback::AfterFrame(Engine& engine, double presentSeconds) {
    const auto& t = engine.lastFrameTimes();
    const double sim = t.simulation * 1e3, render = (t.rendering + presentSeconds) * 1e3;
    const auto total = float(sim + render);
    if (timedemo_ || frameLog_) {
        frameMs_.push_back(total);
        simMs_.push_back(float(sim));
        renderMs_.push_back(float(render));
        cpuSimMs_.push_back(float(t.cpuSimulation * 1e3));
        cpuRenderMs_.push_back(float(t.cpuRendering * 1e3));
        cpuMs_.push_back(cpuSimMs_.back() + cpuRenderMs_.back());
    }
    if (replaying_)
        CheckFrame(uint32_t(nextFrame_));
    // Pace a replay with a window to the recorded frame times; a timedemo goes flat out.
    if (replaying_ && !timedemo_ && !engine.headless() && options_.soakMinutes == 0) {
        const double now = WallSeconds();
        // The due time moves on by each frame's length: due at 10.000 s, a 0.016 s frame makes it
        // 10.016, and if it is then 10.010 the thread sleeps 6 ms. A late frame resets it to now,
        // so the replay does not rush to catch up.
        paceDue_ = paceDue_ == 0 ? now : paceDue_ + Time::unscaledDeltaTime;
        if (paceDue_ > now)
            std::this_thread::sleep_for(std::chrono::duration<double>(paceDue_ - now));
        else
            paceDue_ = now;
    }
    if (options_.soakMinutes > 0) {
        minuteMs_.push_back(total);
        gameSeconds_ += Time::unscaledDeltaTime;
        // This comes before the end test in the next BeforeFrame, so a soak of 2 minutes still
        // reports minute 2 when it reaches 120 game seconds.
        if (gameSeconds_ >= (minutesReported_ + 1) * 60.0)
            SoakReport(engine);
    }
}

void Playback::SoakReport(Engine& engine) {
    ++minutesReported_;
    const double rss = ResidentMegabytes();
    rss_.emplace_back(minutesReported_, rss);
    const double heap = HeapInUseMegabytes();
    heap_.emplace_back(minutesReported_, heap);
    PhysicsWorld* physics = PhysicsWorld::Find();
    auto* nav = engine.FindSystem<NavSystem>();
    auto* audio = engine.FindSystem<AudioSystem>();
    auto* render = engine.FindSystem<RenderSystem>();
    const size_t sources = FindObjectsOfType<AudioSource>(true).size();
    std::printf(
        "soak: minute %d  rss %.1f MB  heap %.1f MB  objects %zu  bodies %d  agents %d  audio sources %zu (voices %d)  gl "
        "objects "
        "%d  frame p99 %.3f ms  (%.0f s wall)\n",
        minutesReported_, rss, heap, engine.objectCount(), physics ? physics->bodyCount() : 0,
        nav ? nav->agentCount() : 0, sources, audio ? audio->voiceCount() : 0,
        render ? render->gpuObjectCount() : 0, FrameTimeStats::Of(minuteMs_).p99, WallSeconds() - wallStart_);
    // Flushed so that each minute's line shows at once even when the output goes to a pipe or
    // file.
    std::fflush(stdout);
    // Emptied so that the next p99 covers its own minute only.
    minuteMs_.clear();
}

int Playback::End(Engine& engine) {
    int status = 0;
    if (recording()) {
        auto& rec = engine.System<ReplayRecorder>();
        rec.Finish();
        if (std::string why = WriteReplay(options_.record, rec.replay); !why.empty()) {
            std::fprintf(stderr, "%s: the recording '%s' was not written: %s\n", AppIdentity::Current().command.c_str(),
                         options_.record.c_str(), why.c_str());
            status = 1;
        }
    }
    // AfterFrame has already compared the last frame and stepped past any check it used, so this
    // reaches only a further one stored under the same number.
    if (replaying_ && replayEnded_ && firstLoop_ && parted_.empty())
        CheckFrame(uint32_t(nextFrame_));
    if (!parted_.empty()) {
        std::fprintf(stderr, "%s: the replay '%s' did not reproduce its recorded run: it parted %s\n",
                     AppIdentity::Current().command.c_str(), replayFile_.c_str(), parted_.c_str());
        status = 3;
    }
    if (options_.stateHash) {
        std::printf("state-hash: %s\n", FormatStateHash(WorldStateHash()).c_str());
        std::fflush(stdout);
    }
    if (timedemo_) {
        const FrameTimeStats all = FrameTimeStats::Of(frameMs_), cpu = FrameTimeStats::Of(cpuMs_);
        const float f10 = First10(frameMs_), cpuF10 = First10(cpuMs_);
        // Each ratio falls back to 0 when its median is 0, as with no frames at all, so that no
        // division by zero puts a nan or inf into the JSON.
        std::printf(
            "{\"timedemo\": %s, \"frames\": %zu, \"frame_ms\": %s, \"simulation_ms\": %s, \"rendering_ms\": "
            "%s, "
            "\"longest_frame\": %zu, \"longest_over_median\": %.3f, \"cpu_frame_ms\": %s, "
            "\"cpu_simulation_ms\": %s, "
            "\"cpu_rendering_ms\": %s, \"cpu_longest_frame\": %zu, \"cpu_longest_over_median\": %.3f, "
            "\"first10_max_ms\": %.4f, \"first10_over_median\": %.3f, \"cpu_first10_max_ms\": %.4f, "
            "\"cpu_first10_over_median\": %.3f}\n",
            JsonString(replayFile_).c_str(), frameMs_.size(), StatsJson(all).c_str(),
            StatsJson(FrameTimeStats::Of(simMs_)).c_str(), StatsJson(FrameTimeStats::Of(renderMs_)).c_str(),
            all.maxFrame, all.median > 0 ? all.max / all.median : 0, StatsJson(cpu).c_str(),
            StatsJson(FrameTimeStats::Of(cpuSimMs_)).c_str(),
            StatsJson(FrameTimeStats::Of(cpuRenderMs_)).c_str(), cpu.maxFrame,
            cpu.median > 0 ? cpu.max / cpu.median : 0, f10, all.median > 0 ? f10 / all.median : 0, cpuF10,
            cpu.median > 0 ? cpuF10 / cpu.median : 0);
        std::fflush(stdout);
    }
    if (frameLog_ && !frameMs_.empty()) {
        const FrameTimeStats all = FrameTimeStats::Of(frameMs_), cpu = FrameTimeStats::Of(cpuMs_);
        const float f10 = First10(frameMs_), cpuF10 = First10(cpuMs_);
        char line[320];
        std::snprintf(line, sizeof line,
                      "frames: %zu, median %.3f ms, p99 %.3f ms, max %.3f ms (frame %zu); first10 max %.3f ms = %.2f x "
                      "median; cpu median %.3f ms, cpu first10 max %.3f ms = %.2f x median",
                      frameMs_.size(), all.median, all.p99, all.max, all.maxFrame, double(f10),
                      all.median > 0 ? f10 / all.median : 0, cpu.median, double(cpuF10),
                      cpu.median > 0 ? cpuF10 / cpu.median : 0);
        Log::Info(line);
    }
    if (options_.soakMinutes > 0) {
        // Memory is judged after the first ten minutes, once caches have filled.
        auto late = [](const std::vector<std::pair<double, double>>& all) {
            // With --soak 30 the fit uses minutes 10 to 30. With --soak 10 only one reading is
            // that late, which gives no slope, so all readings from minute 0 are used.
            std::vector<std::pair<double, double>> l;
            for (auto p : all)
                if (p.first >= 10)
                    l.push_back(p);
            return l.size() >= 2 ? l : all;
        };
        const auto fit = late(rss_), heapFit = late(heap_);
        // Readings are numbered by game minute, so the slope is in MB per minute and is multiplied
        // by 60: 0.05 becomes 3 MB/hour.
        std::printf(
            "soak: done  %d game minutes in %.0f s  rss %.1f -> %.1f MB  slope %.2f MB/hour, heap slope %.2f "
            "MB/hour (from minute %.0f)\n",
            minutesReported_, WallSeconds() - wallStart_, rss_.empty() ? 0 : rss_.front().second,
            rss_.empty() ? 0 : rss_.back().second, Slope(fit) * 60, Slope(heapFit) * 60,
            fit.empty() ? 0 : fit.front().first);
        std::fflush(stdout);
    }
    return status;
}

}  // namespace nh
