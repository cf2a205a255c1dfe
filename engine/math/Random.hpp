#pragma once
#include <cstdint>

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

// Deterministic random source (xoshiro128**), identical on every platform.
class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // [0, 1] inclusive.
    float Value();
    // Integer in [min, max): max excluded; returns min when max <= min.
    int Range(int min, int max);
    // Float in [min, max], both included.
    float Range(float min, float max);
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();

private:
    uint32_t s_[4];
};

// The game's shared random source, seeded by the app (--seed) or a test.
struct Random {
    static RandomSource& Source();
    static void InitState(uint64_t seed) { Source().Seed(seed); }
    static float value() { return Source().Value(); }
    static int Range(int min, int max) { return Source().Range(min, max); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    static Vector2 insideUnitCircle() { return Source().InsideUnitCircle(); }
    static Vector3 insideUnitSphere() { return Source().InsideUnitSphere(); }
    static Vector3 onUnitSphere() { return Source().OnUnitSphere(); }
};

}  // namespace nh
