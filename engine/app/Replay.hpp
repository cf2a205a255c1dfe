#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/input/InputEvent.hpp"

namespace nh {

// One recorded frame: its real seconds and the raw device events folded into its input. The
// control values of every physics step are worked out from these by the input layer, so a run
// fed the same events and frame times reproduces them, and the world, exactly.
struct ReplayFrame {
    float dt = 0;
    std::vector<InputEvent> events;
    // The app going to the background (true) or back (false) before the frame, in order.
    std::vector<bool> pauses;
    // The display's new size before the frame; 0 when it stayed.
    int width = 0, height = 0;
    bool operator==(const ReplayFrame&) const = default;
};

// A world hash taken at the end of a frame, to find where a replay first parts from its run.
struct ReplayCheck {
    uint32_t frame = 0;           // frames played before the hash was taken
    std::vector<uint64_t> parts;  // WorldStateHashParts' hashes, in its order
    uint64_t hash() const;
    bool operator==(const ReplayCheck&) const = default;
};

// Everything needed to play a run again: how it started, then its frames.
struct Replay {
    // Bumped whenever the layout changes; older readers refuse newer files by name.
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr int kCheckInterval = 60;  // frames between checks

    std::string buildVersion;
    std::string scene;  // empty: the build list's first scene
    uint64_t seed = 1;
    int width = 1280;
    int height = 720;
    std::map<std::string, int32_t, std::less<>> startStore;  // the progress store as the run began
    std::vector<ReplayFrame> frames;
    // Every kCheckInterval frames, and the last one at the end of the run.
    std::vector<ReplayCheck> checks;
    bool operator==(const Replay&) const = default;
};

// The file: an 8-byte magic, the format version, the sizes and a CRC-32 of the body, then the
// body deflated. Empty on success, else a message saying what is wrong with the file.
std::string WriteReplay(const std::filesystem::path& file, const Replay& replay);
std::string ReadReplay(const std::filesystem::path& file, Replay& replay);
// The same on bytes in memory, for tests and tools.
std::string EncodeReplay(const Replay& replay);
std::string DecodeReplay(const std::string& bytes, Replay& replay);

// The version string this build writes into its replays.
const std::string& BuildVersion();

// The world's hash parts now, as a check after `frame` frames.
ReplayCheck TakeReplayCheck(uint32_t frame);
// The names of the parts where two checks differ, comma separated.
std::string DifferingParts(const ReplayCheck& want, const ReplayCheck& got);

// Keeps the events and the real frame time of every frame as the input layer takes them.
// Runs right after the input system at the start of each frame. The app adds what reaches the
// game around the input layer (pauses, display size) with NoteBeforeFrame.
class ReplayRecorder final : public EngineSystem {
public:
    int Order() const override { return -999; }
    void OnFrameStart() override;
    // Every kCheckInterval frames, the world's hash.
    void OnFrameEnd() override;
    // Stamps the header: this build, the scene built before the first frame, the seed, the
    // display size and the progress store as it is now.
    void Start(const std::string& scene, uint64_t seed, int width, int height);
    // Called before the engine's Step of the next frame.
    void NotePause(bool paused) { next_.pauses.push_back(paused); }
    void NoteScreenSize(int width, int height);
    // Adds the final check; call once after the last frame.
    void Finish();

    Replay replay;

private:
    ReplayFrame next_;
    int lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace nh
