/*
 * Render copies the voices instead of playing them, so a pointer from Find holds only until the
 * next Render.
 */
#include "engine/audio/SilentAudioBackend.hpp"

namespace nh {

void SilentAudioBackend::Render(const std::vector<AudioVoice>& voices) {
    voices_ = voices;
    ++renderCount_;
}

const AudioVoice* SilentAudioBackend::Find(uint32_t id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

}  // namespace nh
