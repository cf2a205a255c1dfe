#pragma once
#include "engine/audio/AudioBackend.hpp"

namespace nh {

// Used when there is no audio device (headless runs, CI): hears nothing, but keeps what it
// was last given so tests can see the state that a device would have played.
class SilentAudioBackend final : public AudioBackend {
public:
    std::string name() const override { return "silent"; }
    void Render(const std::vector<AudioVoice>& voices) override;

    const std::vector<AudioVoice>& voices() const { return voices_; }
    // The voice of this id in the last frame, or null.
    const AudioVoice* Find(uint32_t id) const;
    int renderCount() const { return renderCount_; }

private:
    std::vector<AudioVoice> voices_;
    int renderCount_ = 0;
};

}  // namespace nh
