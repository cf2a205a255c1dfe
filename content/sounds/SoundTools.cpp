/*
 * Building blocks for sound recipes: oscillators that return one sample per call, with the phase
 * kept by the caller, and effects that rework a whole buffer in place. Lengths in seconds become
 * sample counts through Frames() at kRate, and ToClip() wraps the finished samples as a clip.
 */
#include "content/sounds/SoundTools.hpp"

#include <algorithm>
#include <cmath>

#include "content/sounds/Biquad.hpp"
#include "content/sounds/Reverb.hpp"
#include "content/sounds/SynthRandom.hpp"

namespace nh {

namespace {
// Smooths the jump of a saw or square so it does not alias into a hiss.
float PolyBlep(float t, float dt) {
    // In the first step after the jump the correction runs from -1 to 0, and in the last step
    // before it from 0 to 1. Saw() subtracts it, so both sides meet at 0 rather than leaping from
    // 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
}  // namespace

// Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz.
float SoundTools::MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12); }

float SoundTools::Saw(float phase, float dt) { return 2 * phase - 1 - PolyBlep(phase, dt); }

float SoundTools::Square(float phase, float dt) {
    float v = phase < 0.5f ? 1.0f : -1.0f;
    v += PolyBlep(phase, dt);
    // The wave also jumps at half a cycle, downwards, so the same correction is applied there with
    // the opposite sign.
    float p2 = phase + 0.5f;
    if (p2 >= 1) p2 -= 1;
    v -= PolyBlep(p2, dt);
    return v;
}

void SoundTools::Normalize(std::vector<float>& b, float peak) {
    float m = 0;
    for (float s : b) m = std::max(m, std::fabs(s));
    // A practically silent buffer is left as it is, since dividing by its peak would blow up noise
    // or divide by zero.
    if (m < 1e-9f) return;
    float k = peak / m;
    for (float& s : b) s *= k;
}

void SoundTools::FadeOut(std::vector<float>& b, float seconds) {
    size_t n = std::min(b.size(), Frames(seconds));
    // Counts back from the end: with n = 4 the last four samples are scaled by 0.75, 0.5, 0.25 and
    // 0.
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / float(n);
}

void SoundTools::SoftClip(std::vector<float>& b, float drive) {
    // Keeps an input of 1 at 1 whatever the drive; a drive of 0 would divide by zero.
    float norm = 1.0f / std::tanh(drive);
    for (float& s : b) s = std::tanh(s * drive) * norm;
}

void SoundTools::AddReverb(std::vector<float>& b, float wet, float size, float feedback, float damping) {
    Reverb r(float(kRate), size, feedback, damping);
    // The buffer does not grow, so a tail needs room left at its end.
    for (float& s : b) s += r.Process(s) * wet;
}

void SoundTools::AddEchoes(std::vector<float>& b, std::initializer_list<std::pair<float, float>> delaysAndLevels,
                           float lowPassHz) {
    // Echoes read from this untouched copy, so a later delay does not echo an earlier one.
    std::vector<float> dry = b;
    for (auto [delay, level] : delaysAndLevels) {
        Biquad lp(Biquad::Type::LowPass, lowPassHz, 0.7f, float(kRate));
        size_t d = Frames(delay);
        for (size_t i = d; i < b.size(); ++i) b[i] += lp.Process(dry[i - d]) * level;
    }
}

void SoundTools::KeepLastLap(std::vector<float>& b, size_t loopFrames) {
    if (b.size() > loopFrames) b.erase(b.begin(), b.end() - std::ptrdiff_t(loopFrames));
}

std::vector<float> SoundTools::NoiseTable(uint32_t seed, size_t frames) {
    SynthRandom rng(seed);
    std::vector<float> n(frames);
    for (float& v : n) v = rng.Noise();
    return n;
}

void SoundTools::WrapTail(std::vector<float>& b, size_t loopFrames, int channels) {
    size_t loopSamples = loopFrames * size_t(channels);
    // The modulo lets a tail longer than the loop go round again: with 4 loop samples, sample 9
    // lands on 1.
    for (size_t i = loopSamples; i < b.size(); ++i) b[(i - loopSamples) % loopSamples] += b[i];
    b.resize(loopSamples);
}

AudioClip SoundTools::ToClip(const std::string& name, std::vector<float> b, int channels) {
    return AudioClip::FromFloat(name, channels, kRate, std::move(b));
}

}  // namespace nh
