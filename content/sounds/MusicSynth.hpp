#pragma once
#include <vector>

namespace nh {

// The background music: a 16-bar loop in A minor at 126 beats a minute (about 30 s) with
// drums, bass, a pad, a plucked hook, arpeggios and a lead. Interleaved stereo at
// SoundTools::kRate; what rings past the last bar is folded into the first, so it loops.
class MusicSynth {
public:
    static constexpr int kBars = 16;
    // Samples per sixteenth note at 126 BPM; whole, so every note starts on a sample.
    static constexpr int kStep = 5250;
    static constexpr int kBar = kStep * 16;

    static std::vector<float> BackgroundLoop();
};

}  // namespace nh
