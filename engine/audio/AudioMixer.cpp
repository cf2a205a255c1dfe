#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>

namespace nh {

void AudioMixer::Pan(const Vector3& direction, float spatialBlend, float& left, float& right) {
    // Balance law: centred sounds keep full level in both ears, so 2D sounds are unchanged.
    float x = std::clamp(direction.x, -1.0f, 1.0f) * std::clamp(spatialBlend, 0.0f, 1.0f);
    left = std::min(1.0f, 1.0f - x);
    right = std::min(1.0f, 1.0f + x);
}

void AudioMixer::Mix(const std::vector<AudioVoice>& voices, int frames, std::vector<float>& out) const {
    out.assign(size_t(std::max(frames, 0)) * 2, 0.0f);
    if (frames <= 0) return;
    for (const AudioVoice& v : voices) {
        if (!v.audible || !v.running || v.gain <= 0 || !v.clip || v.advance <= 0) continue;
        const AudioClip& c = v.clip;
        const int n = c.samples();
        if (n == 0) continue;
        float gl = v.gain, gr = v.gain;
        if (c.channels() == 1) {
            float l, r;
            Pan(v.direction, v.spatialBlend, l, r);
            gl *= l;
            gr *= r;
        }
        const double step = v.advance / frames;
        double pos = v.position;
        for (int i = 0; i < frames; ++i) {
            if (pos >= n) {
                if (!v.loop) break;
                pos = std::fmod(pos, double(n));
            }
            int i0 = int(pos);
            int i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
            float t = float(pos - i0);
            if (c.channels() == 1) {
                float s = c.Sample(i0, 0) + (c.Sample(i1, 0) - c.Sample(i0, 0)) * t;
                out[2 * size_t(i)] += s * gl;
                out[2 * size_t(i) + 1] += s * gr;
            } else {
                float sl = c.Sample(i0, 0) + (c.Sample(i1, 0) - c.Sample(i0, 0)) * t;
                float sr = c.Sample(i0, 1) + (c.Sample(i1, 1) - c.Sample(i0, 1)) * t;
                out[2 * size_t(i)] += sl * gl;
                out[2 * size_t(i) + 1] += sr * gr;
            }
            pos += step;
        }
    }
    // Many loud sounds at once can add up past full scale: their peaks are rounded off under it
    // instead of clipped, as the device's output limiter does for what is heard. Quieter mixes
    // pass unchanged.
    constexpr float kKnee = 0.9f;
    for (float& x : out) {
        const float a = std::fabs(x);
        if (a > kKnee) x = std::copysign(kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee)), x);
    }
}

}  // namespace nh
