#include "content/sounds/LoopSynth.hpp"

#include <algorithm>
#include <cmath>

#include "content/sounds/SynthKit.hpp"

namespace nh {

namespace {

using namespace synth;
// Every engine loop is 2 s; its firing periods divide that exactly.
constexpr size_t kLoop = 88200;

// Combustion engines: a train of firing pulses (with a per-cylinder pattern) ringing the
// exhaust's resonances, plus exhaust noise that breathes with the pulses.
struct Combustion {
    uint32_t seed;
    size_t period;                 // samples between firings
    std::vector<float> cylinders;  // pulse strengths, repeating
    std::vector<float> offsets;    // fraction of a period each firing is early or late
    float res1, res2, q1, q2, lowPass, noise, noiseHz, drive;
};

std::vector<float> CombustionLoop(const Combustion& c) {
    const std::vector<float> noise = T::NoiseTable(c.seed, kLoop);
    std::vector<float> b(2 * kLoop, 0.0f);
    Biquad r1(BT::BandPass, c.res1, c.q1, kRate), r2(BT::BandPass, c.res2, c.q2, kRate);
    Biquad lp(BT::LowPass, c.lowPass, 0.7f, kRate), nf(BT::BandPass, c.noiseHz, 0.9f, kRate);
    // Pulse positions are periodic in the loop because cylinders * period divides it.
    std::vector<float> pulses(b.size(), 0.0f);
    const size_t cycle = c.period * c.cylinders.size();
    for (size_t start = 0; start < b.size(); start += cycle)
        for (size_t k = 0; k < c.cylinders.size(); ++k) {
            long at = long(start + k * c.period) + long(c.offsets[k] * float(c.period));
            if (at >= 0 && size_t(at) < b.size()) pulses[size_t(at)] = c.cylinders[k];
        }
    float env = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float p = pulses[i];
        env = std::max(env * 0.9985f, p);
        float x = p * 40.0f;
        float s = r1.Process(x) + r2.Process(x) * 0.6f;
        s += nf.Process(noise[i % kLoop]) * c.noise * (0.3f + env);
        b[i] = std::tanh(lp.Process(s) * c.drive);
    }
    T::KeepLastLap(b, kLoop);
    T::Normalize(b, 0.85f);
    return b;
}

std::vector<float> Helicopter() {
    // Main-rotor blade slaps five times a second over the rotor wash, the turbine's whine
    // and the tail rotor's buzz.
    const std::vector<float> noise = T::NoiseTable(1304, kLoop), noise2 = T::NoiseTable(1314, kLoop);
    std::vector<float> b(2 * kLoop, 0.0f);
    Biquad wash(BT::LowPass, 260, 0.7f, kRate), slapN(BT::LowPass, 500, 1.2f, kRate);
    Biquad tailRes(BT::BandPass, 320, 3.0f, kRate), hiss(BT::HighPass, 4000, 0.7f, kRate);
    const size_t slap = 8820, tail = 1575;
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i % slap) / kRate;
        float slapEnv = std::min(1.0f, t / 0.008f) * std::exp(-t / 0.05f);
        phase += 55.0f / kRate;
        if (phase >= 1) phase -= 1;
        float w = noise[i % kLoop];
        float s = slapN.Process(w) * 3.0f * slapEnv + std::sin(kTwoPi * phase) * slapEnv * 0.9f;
        s += wash.Process(noise2[i % kLoop]) * 1.4f * (0.8f + 0.2f * std::cos(kTwoPi * float(i) / float(slap)));
        s += tailRes.Process((i % tail) == 0 ? 8.0f : 0.0f) * 0.5f;
        float tt = float(i) / kRate;
        s += std::sin(kTwoPi * 1650 * tt) * 0.035f + std::sin(kTwoPi * 3300 * tt) * 0.012f;
        s += hiss.Process(w) * 0.05f;
        b[i] = std::tanh(s * 1.2f);
    }
    T::KeepLastLap(b, kLoop);
    T::Normalize(b, 0.85f);
    return b;
}

std::vector<float> Tank() {
    // A heavy diesel, the tracks' clanking links and a gearbox whine.
    auto b = CombustionLoop({1305, 1470, {1.0f, 0.8f, 0.95f, 0.75f, 0.9f, 0.85f},
                             {0, 0.03f, -0.02f, 0.01f, 0, -0.03f}, 75, 210, 3.0f, 2.0f, 600, 0.5f, 300, 1.6f});
    // Clanks wrap round the loop end, so they join up too.
    SynthRandom rng(1306);
    const size_t clankEvery = 11025;
    for (size_t c = 0; c < kLoop / clankEvery; ++c) {
        float f1 = rng.Range(800, 1000), f2 = rng.Range(1350, 1600), f3 = rng.Range(2200, 2600);
        float level = rng.Range(0.15f, 0.25f);
        Biquad grit(BT::HighPass, 2500, 0.7f, kRate);
        for (size_t i = 0; i < 3000; ++i) {
            float t = float(i) / kRate;
            float s = (std::sin(kTwoPi * f1 * t) + 0.7f * std::sin(kTwoPi * f2 * t) + 0.4f * std::sin(kTwoPi * f3 * t)) *
                      std::exp(-t / 0.02f);
            s += grit.Process(rng.Noise()) * std::exp(-t / 0.005f);
            b[(c * clankEvery + i) % kLoop] += s * level;
        }
    }
    for (size_t i = 0; i < kLoop; ++i) b[i] += std::sin(kTwoPi * 440.0f * float(i) / kRate) * 0.03f;
    T::Normalize(b, 0.85f);
    return b;
}

}  // namespace

std::vector<float> LoopSynth::Engine(Vehicle vehicle) {
    switch (vehicle) {
        case Vehicle::Car:
            // Four cylinders at 42 firings a second.
            return CombustionLoop({1301, 1050, {1.0f, 0.85f, 0.95f, 0.8f}, {0, 0.02f, -0.015f, 0.01f}, 130, 420, 2.5f,
                                   3.0f, 1800, 0.35f, 700, 1.4f});
        case Vehicle::Bike:
            // An uneven twin: two close firings then a gap, with more rasp.
            return CombustionLoop({1302, 630, {1.0f, 0.9f}, {0, -0.25f}, 190, 950, 2.0f, 3.5f, 4000, 0.5f, 2000, 2.6f});
        case Vehicle::Helicopter: return Helicopter();
        case Vehicle::Tank: return Tank();
    }
    return {};
}

std::vector<float> LoopSynth::Siren() {
    // 3 s wail between 650 and 1450 Hz through a horn's band, scaled so the loop holds a
    // whole number of cycles.
    const size_t loop = 132300;
    auto curve = [&](size_t i) {
        float u = float(i % loop) / float(loop);
        float g = u < 0.4f ? std::pow(std::sin(T::kPi / 2 * u / 0.4f), 2.0f)
                           : std::pow(std::cos(T::kPi / 2 * (u - 0.4f) / 0.6f), 2.0f);
        return 650 + 800 * g;
    };
    double cycles = 0;
    for (size_t i = 0; i < loop; ++i) cycles += curve(i) / kRate;
    const float scale = float(std::round(cycles) / cycles);
    std::vector<float> b(2 * loop, 0.0f);
    Biquad horn(BT::BandPass, 1200, 0.8f, kRate), lp(BT::LowPass, 3500, 0.7f, kRate);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float f = curve(i) * scale;
        float dt = f / kRate;
        float p = float(phase);
        float s = std::sin(kTwoPi * p) * 0.6f + T::Square(p, dt) * 0.35f;
        b[i] = std::tanh(lp.Process(horn.Process(s) * 1.5f + s * 0.4f) * 1.5f);
        phase += dt;
        if (phase >= 1) phase -= 1;
    }
    T::KeepLastLap(b, loop);
    T::Normalize(b, 0.85f);
    return b;
}

std::vector<float> LoopSynth::PhoneRing() {
    // Two 0.4 s trills 0.2 s apart, then 2 s of quiet; each trill warbles between two tones.
    auto b = T::Buffer(3.0f);
    const float bursts[] = {0.0f, 0.6f};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float s = 0;
        for (float start : bursts) {
            float u = t - start;
            if (u < 0 || u > 0.4f) continue;
            float edge = std::min(1.0f, std::min(u, 0.4f - u) / 0.008f);
            // Smooth switch at 25 Hz between the tones.
            float mix = 0.5f + 0.5f * std::tanh(8 * std::sin(kTwoPi * 25 * u));
            float a = std::sin(kTwoPi * 1020 * t) + 0.3f * std::sin(kTwoPi * 2040 * t);
            float c = std::sin(kTwoPi * 1280 * t) + 0.3f * std::sin(kTwoPi * 2560 * t);
            s += (a * mix + c * (1 - mix)) * edge;
        }
        b[i] = s;
    }
    T::Normalize(b, 0.8f);
    return b;
}

}  // namespace nh
