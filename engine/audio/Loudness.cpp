/*
 * Measures how loud a sound seems at its loudest moment. Each channel is filtered to follow the
 * ear's sensitivity, squared and added to a per-frame power list; a sliding window over that list
 * then finds the greatest average, returned in decibels. The clip overload only unpacks the
 * samples and passes them on. GainFor turns the gap between two such values into a volume factor.
 */
#include "engine/audio/Loudness.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace nh {

namespace {

// A second-order filter that remembers its last two inputs and outputs. The older value must be
// shifted before the newer is overwritten.
struct Section {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting at any sample rate: a high shelf of about +4 dB above
// 1.5 kHz (the head's effect) and a high-pass near 38 Hz (the ear's deafness to rumble).
struct KWeighting {
    Section shelf, highPass;
    explicit KWeighting(double rate) {
        const double pi = std::numbers::pi;
        double f0 = 1681.974450955533, q = 0.7071752369554196;
        // The tangent corrects for the bilinear transform's frequency warp, so the corner stays at
        // f0 at different rates.
        double k = std::tan(pi * f0 / rate);
        const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
        double a0 = 1.0 + k / q + k * k;
        shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
        f0 = 38.13547087602444;
        q = 0.5003270373238773;
        k = std::tan(pi * f0 / rate);
        a0 = 1.0 + k / q + k * k;
        // The first three values, 1, -2 and 1, sum to zero, so a constant offset is removed.
        highPass = {1, -2, 1, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    double Run(double x) { return highPass.Run(shelf.Run(x)); }
};

}  // namespace

float Loudness::Momentary(const float* samples, int frames, int channels, int frequency, float gain) {
    if (!samples || frames <= 0 || channels < 1 || frequency <= 0 || !(gain > 0)) return kSilence;
    // Squared weighted signal per frame, summed over the ears.
    std::vector<double> power(size_t(frames), 0.0);
    for (int ch = 0; ch < channels; ++ch) {
        // A fresh filter per channel keeps one channel's history out of the next.
        KWeighting k(frequency);
        for (int i = 0; i < frames; ++i) {
            const double y = k.Run(double(samples[size_t(i) * size_t(channels) + size_t(ch)]) * gain);
            // Mono plays in both ears, so it counts twice and matches stereo with two equal
            // channels.
            power[size_t(i)] += y * y * (channels == 1 ? 2.0 : 1.0);
        }
    }
    const int window = std::max(1, int(kWindowSeconds * float(frequency)));
    const int hop = std::max(1, int(kHopSeconds * float(frequency)));
    double running = 0, loudest = 0;
    // Sums over [start, start + window), moved on a hop at a time; the last window may run short.
    int end = 0;
    for (int start = 0;; start += hop) {
        const int stop = std::min(frames, start + window);
        for (; end < stop; ++end) running += power[size_t(end)];
        // Dividing by the full window even when it runs short makes brief sounds read quieter:
        // half a window of steady sound loses about 3 dB.
        loudest = std::max(loudest, running / window);
        if (stop >= frames) break;
        for (int i = start; i < start + hop && i < frames; ++i) running -= power[size_t(i)];
    }
    if (!(loudest > 1e-10)) return kSilence;
    return float(-0.691 + 10.0 * std::log10(loudest));
}

float Loudness::Momentary(const AudioClip& clip, float gain) {
    if (!clip) return kSilence;
    if (clip.isFloat()) {
        std::span<const float> f = clip.floatData();
        return Momentary(f.data(), clip.samples(), clip.channels(), clip.frequency(), gain);
    }
    std::vector<float> f(size_t(clip.samples()) * size_t(clip.channels()));
    std::span<const int16_t> s = clip.pcm16Data();
    for (size_t i = 0; i < f.size(); ++i) f[i] = float(s[i]) / 32768.0f;
    return Momentary(f.data(), clip.samples(), clip.channels(), clip.frequency(), gain);
}

// Raising -20 to -14 needs 10^(6/20), about 2.
float Loudness::GainFor(float from, float to) { return std::pow(10.0f, (to - from) / 20.0f); }

}  // namespace nh
