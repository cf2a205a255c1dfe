#pragma once
#include <chrono>

#include "engine/core/EngineSystem.hpp"

namespace nh {

// Makes the open progress store lasting when the app goes to the background or quits, when
// the engine shuts down, and at the end of a frame: at once when the frame asked for it
// (PlayerPrefs::RequestFlush), otherwise no more than once a second while changes wait, so a
// slider dragged for a while costs a write a second, not one a frame. Created by PlayerPrefs on
// first use with a running engine.
class PrefsSystem : public EngineSystem {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kAutosaveInterval = std::chrono::seconds(1);
    // After a failed write (a full disk, say), waiting changes are tried again this much later.
    static constexpr Clock::duration kRetryInterval = std::chrono::seconds(15);

    ~PrefsSystem() override;
    void OnFrameEnd() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    Clock::time_point nextAutosave_{};
    int flushesSeen_ = -1;
};

}  // namespace nh
