#pragma once
#include <vector>

#include "engine/audio/AudioVoice.hpp"

namespace nh {

// A software stereo mix of the voices, the same ones a device would play: volume, pitch
// (by resampling), distance and left-right placement. Used to record a run to a file.
class AudioMixer {
public:
    explicit AudioMixer(int frequency = 44100) : frequency_(frequency) {}
    int frequency() const { return frequency_; }
    // Mixes `frames` stereo frames covering one frame of the game into `out` (interleaved
    // L R, overwritten). Each voice runs from its position over its advance. The sum never
    // reaches full scale: peaks above 0.9 are rounded off under 1.
    void Mix(const std::vector<AudioVoice>& voices, int frames, std::vector<float>& out) const;

    // Left and right gains of a mono voice placed at `direction` with `spatialBlend`.
    static void Pan(const Vector3& direction, float spatialBlend, float& left, float& right);

private:
    int frequency_;
};

}  // namespace nh
