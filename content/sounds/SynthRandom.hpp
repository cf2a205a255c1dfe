#pragma once
#include <cstdint>

namespace nh {

// The random source of sound synthesis: a small fixed generator (xorshift32) so that every
// sound comes out sample for sample the same on every machine and every start.
class SynthRandom {
public:
    explicit SynthRandom(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t NextU32() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // [0, 1).
    float Uniform() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }
    // [-1, 1): white noise.
    float Noise() { return Uniform() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint32_t state_;
};

}  // namespace nh
