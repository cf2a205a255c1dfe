/*
 * Generates repeatable random numbers from a 64-bit seed. Seed expands it into four state words,
 * NextU32 advances them, and the other draws derive from NextU32, so the same calls in the same
 * order replay the same values.
 */
#include "engine/math/Random.hpp"

#include <cmath>

namespace nh {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
    uint64_t a = SplitMix(seed), b = SplitMix(seed);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
    // An all-zero state would produce zeros forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomSource::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float RandomSource::Value() {
    // 24 bits over 2^24 - 1 so that both ends are reachable.
    return float(NextU32() >> 8) / float((1u << 24) - 1);
}

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Scales the draw by the span and keeps the high half: a draw of 2^31 with span 10 gives 5.
    // The 64-bit arithmetic holds even the full int range.
    return int(int64_t(min) + int64_t((uint64_t(NextU32()) * span) >> 32));
}

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

Vector2 RandomSource::InsideUnitCircle() {
    for (;;) {
        // Braces evaluate left to right, which fixes the draw order. Rejecting corners keeps the
        // density uniform.
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomSource::InsideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomSource::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float m = p.magnitude();
        // Retries tiny vectors, whose direction is imprecise.
        if (m > 1e-3f) return p / m;
    }
}

RandomSource& Random::Source() {
    static RandomSource source(1);
    return source;
}

}  // namespace nh
