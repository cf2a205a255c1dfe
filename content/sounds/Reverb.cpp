/*
 * Feeds each sample to parallel combs, whose sum passes through the allpasses in series. The delay
 * lines carry state between calls, so each channel needs its own Reverb, fed every sample in
 * order.
 */
#include "content/sounds/Reverb.hpp"

#include <algorithm>

namespace nh {

Reverb::Reverb(float sampleRate, float size, float feedback, float damping, int spread)
    : feedback_(feedback), damping_(damping) {
    // Mutually prime lengths (at 44.1 kHz) so the echoes do not line up into a buzz.
    const int combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491};
    const int allpassLengths[] = {556, 441, 341};
    float k = sampleRate / 44100.0f * size;
    for (int n : combLengths) {
        Comb c;
        // The floor of 8 samples keeps a line from being empty, which Process relies on when it
        // indexes it.
        c.line.assign(size_t(std::max(8.0f, float(n + spread) * k)), 0.0f);
        combs_.push_back(std::move(c));
    }
    for (int n : allpassLengths) {
        Allpass a;
        a.line.assign(size_t(std::max(8.0f, float(n + spread) * k)), 0.0f);
        allpasses_.push_back(std::move(a));
    }
}

float Reverb::Process(float x) {
    float in = x * 0.15f;
    float out = 0;
    for (Comb& c : combs_) {
        float y = c.line[c.pos];
        c.store = y * (1 - damping_) + c.store * damping_;
        c.line[c.pos] = in + c.store * feedback_;
        if (++c.pos == c.line.size()) c.pos = 0;
        out += y;
    }
    for (Allpass& a : allpasses_) {
        float b = a.line[a.pos];
        a.line[a.pos] = out + b * 0.5f;
        if (++a.pos == a.line.size()) a.pos = 0;
        // The line must be written before this, as it stores the stage's input, which is
        // overwritten here.
        out = b - out;
    }
    return out;
}

}  // namespace nh
