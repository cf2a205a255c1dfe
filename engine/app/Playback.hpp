#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/AppOptions.hpp"
#include "engine/app/Replay.hpp"

namespace nh {

class Engine;

// Frame-time figures over a run, in milliseconds.
struct FrameTimeStats {
    double median = 0, p99 = 0, max = 0;
    size_t maxFrame = 0;  // index of the longest frame
    static FrameTimeStats Of(const std::vector<float>& ms);
};

// What --record, --replay, --timedemo, --soak and --state-hash add to a run of the app: where
// the frames' input and time come from, what is kept of them, and what is printed at the end.
// RunApp calls it at fixed points; every call is a no-op for a plain run.
class Playback {
public:
    explicit Playback(const AppOptions& options);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Reads the replay file; empty on success, else the message for a refused file.
    std::string Open();
    bool replaying() const { return replaying_; }
    bool recording() const { return !options_.record.empty(); }
    // The replay's own scene, seed and display size where there is one.
    std::string Scene(const std::string& fallback) const;
    uint64_t Seed(uint64_t fallback) const;
    int Width(int fallback) const { return replaying_ ? replay_.width : fallback; }
    int Height(int fallback) const { return replaying_ ? replay_.height : fallback; }

    // Right after the progress store is opened, before any system reads it or a scene is
    // built: a replay moves the store to a folder of its own holding the recorded start, so the
    // player's progress is never touched; a recording stamps its header, store included.
    void OpenStore(Engine& engine, const std::string& scene, int width, int height);
    // After the first scene is built.
    void Begin(Engine& engine);
    // The app goes to the background or comes back: passed on, and kept by a recording.
    void Pause(Engine& engine, bool paused);
    // The display's size before a frame, kept by a recording.
    void ScreenSize(int width, int height);

    // Before each frame: a replay injects the frame's events and returns its recorded time;
    // otherwise `dt` is returned. False when the run is over (the replay ran out, or the soak).
    bool BeforeFrame(Engine& engine, float& dt);
    // After each frame, with the seconds the app spent presenting it.
    void AfterFrame(Engine& engine, double presentSeconds);
    // After the last frame: writes the recording and prints what was asked for. Returns the
    // exit status it adds (0, 1 a recording not written, 3 a replay that parted from its run).
    int End(Engine& engine);

private:
    void Restart(Engine& engine);
    void SoakReport(Engine& engine);
    void CheckFrame(uint32_t frame);

    AppOptions options_;
    bool replaying_ = false;
    bool timedemo_ = false;
    // A plain run of --frames N: its frame times are logged at the end.
    bool frameLog_ = false;
    Replay replay_;
    std::string replayFile_;
    std::filesystem::path storeFolder_;
    std::string scene_;
    size_t nextFrame_ = 0;
    size_t nextCheck_ = 0;
    bool loops_ = false;  // the soak's replay starts again when it runs out
    bool firstLoop_ = true;
    std::string parted_;  // where a replay first parted from its run
    bool replayEnded_ = false;

    // Per-frame milliseconds, for the timedemo and the soak's minutes.
    std::vector<float> frameMs_, simMs_, renderMs_, cpuMs_, cpuSimMs_, cpuRenderMs_;
    std::vector<float> minuteMs_;
    double gameSeconds_ = 0;
    int minutesReported_ = 0;
    std::vector<std::pair<double, double>> rss_;   // (minute, MB)
    std::vector<std::pair<double, double>> heap_;  // (minute, MB) the allocator has out
    double wallStart_ = 0;
    double paceDue_ = 0;
};

}  // namespace nh
