#pragma once
#include "engine/audio/AudioClip.hpp"

namespace nh {

// How loud a clip sounds: the loudest 400 ms of it, weighted as the ear weighs frequencies
// (the K-weighting of broadcast loudness meters), in LUFS. A mono clip counts as heard in both
// ears, as the mixer plays a centred sound; a clip shorter than the window is heard over the
// whole window, so a short tick measures quieter than a long blast of the same level.
class Loudness {
public:
    // Bumped whenever the measure changes, so sounds levelled by it are made again.
    static constexpr int kVersion = 1;
    static constexpr float kWindowSeconds = 0.4f;
    static constexpr float kHopSeconds = 0.1f;
    // The loudness the game's mix is levelled to: synthesised sounds are made at or under it,
    // spoken lines at it.
    static constexpr float kMixTarget = -15.0f;
    // What silence measures.
    static constexpr float kSilence = -100;

    static float Momentary(const AudioClip& clip, float gain = 1);
    // The same over interleaved samples.
    static float Momentary(const float* samples, int frames, int channels, int frequency, float gain = 1);
    // The gain that moves a clip measuring `from` to `to`.
    static float GainFor(float from, float to);
};

}  // namespace nh
