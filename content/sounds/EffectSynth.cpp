/*
 * Generates sound effects from arithmetic and seeded noise, returning each as a buffer of float
 * samples. Decaying sines, falling thumps and filtered noise are summed sample by sample, and the
 * whole buffer then goes through steps such as clipping, echoes, reverb and a fade. Normalising
 * comes last because the steps before it change the peak. Filters, thumps, phases and random
 * generators carry state from one sample to the next, so each loop must run forward in order, and
 * an added or removed random draw changes the noise that follows it.
 */
#include "content/sounds/EffectSynth.hpp"

#include <algorithm>
#include <cmath>

#include "content/sounds/SynthKit.hpp"

namespace nh {

namespace {

using namespace synth;

// Falls from 1 at t = 0 to about 0.37 at t = tau. The zero for negative times lets a delayed layer
// pass t minus its start and stay silent until then.
float Env(float t, float tau) { return t < 0 ? 0.0f : std::exp(-t / tau); }

// A sine whose pitch falls from `from` to `to` with time constant `sweep`: the thump of
// hits and shots, and the boom of explosions.
struct Thump {
    // from and to are in Hz; sweep, decay and start are in seconds. Specs fill these by position,
    // so a new field belongs at the end.
    float from, to, sweep, decay, level, start = 0;
    float phase = 0;
    // Call once per sample with rising t. The pitch changes all the time, so the phase is
    // accumulated; taking the sine of frequency times t would bend the pitch wrongly.
    float Next(float t) {
        if (t < start) return 0;
        float u = t - start;
        float f = to + (from - to) * std::exp(-u / sweep);
        phase += f / kRate;
        // Dropping whole turns keeps the phase small and precise. One subtraction is enough while
        // the frequency is below the sample rate.
        if (phase >= 1) phase -= 1;
        return std::sin(kTwoPi * phase) * level * std::exp(-u / decay);
    }
};

// Struck-object modes: decaying sines at fixed (often inharmonic) frequencies.
struct Mode {
    float freq, decay, level;
};
// With fixed frequencies each sine can be computed straight from t, so unlike Thump this keeps no
// state. At t = 0 the sum is zero.
float Modes(const std::vector<Mode>& modes, float t) {
    float s = 0;
    for (const Mode& m : modes) s += std::sin(kTwoPi * m.freq * t) * m.level * std::exp(-t / m.decay);
    return s;
}

// Also filled by position. Decays, length and the two echo delays are in seconds.
struct GunSpec {
    uint32_t seed;
    float length;
    float bodyHz, bodyQ, bodyDecay, bodyLevel;
    float crackLevel, crackDecay;
    Thump thump;
    float tailWet, tailSize;
    float echo1, echo2;
};

// One round: a hard transient, a supersonic crack, the muzzle blast body and the low thump,
// pushed into saturation and then given the echoes of the street.
void AddRound(std::vector<float>& b, size_t at, const GunSpec& g, SynthRandom& rng, float level) {
    // Filters and the copied thump start afresh for each round, so one round's ringing doesn't
    // leak into the next. The generator is shared by reference, which gives each round different
    // noise.
    Biquad body(BT::BandPass, g.bodyHz, g.bodyQ, kRate);
    Biquad low(BT::LowPass, g.bodyHz * 0.6f, 0.7f, kRate);
    Biquad crack(BT::HighPass, 3500, 0.7f, kRate);
    Thump th = g.thump;
    // The inner min stops the unsigned subtraction from wrapping when a round would start past the
    // end; n is then 0. Eight decay times bring the body down to about 0.03 percent. For the
    // pistol that is 8 * 0.03 + 0.05 = 0.29 seconds, leaving the rest of its 0.8 seconds to the
    // echoes and reverb.
    size_t n = std::min(b.size() - std::min(b.size(), at), T::Frames(g.bodyDecay * 8 + 0.05f));
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float w = rng.Noise();
        float s = 0;
        // The transient fades linearly from 1.2 to nothing in 1.5 milliseconds.
        if (t < 0.0015f) s += w * (1 - t / 0.0015f) * 1.2f;
        s += crack.Process(w) * g.crackLevel * Env(t, g.crackDecay);
        float attack = std::min(1.0f, t / 0.0008f);
        s += (body.Process(w) * 2.5f + low.Process(w)) * g.bodyLevel * attack * Env(t, g.bodyDecay);
        s += th.Next(t);
        // tanh bounds each round to its level before it is added. Rounds can overlap: a minigun
        // round lasts about 0.146 seconds but the next starts after 0.033, so the sum may still
        // exceed 1 until GunShot normalises it.
        b[at + i] += std::tanh(s * 1.6f) * level;
    }
}

std::vector<float> GunShot(const GunSpec& g, int rounds, float spacing) {
    SynthRandom rng(g.seed);
    auto b = T::Buffer(g.length);
    for (int r = 0; r < rounds; ++r) {
        // The first round starts exactly at zero and at full level. Jitter there could give a
        // negative start time; later rounds may shift by up to 2 milliseconds.
        float jitter = r == 0 ? 0.0f : rng.Range(-0.002f, 0.002f);
        AddRound(b, T::Frames(r * spacing + jitter), g, rng, r == 0 ? 1.0f : rng.Range(0.8f, 1.0f));
    }
    // Echoes come before the reverb so that the repeats are given a tail too.
    T::AddEchoes(b, {{g.echo1, 0.35f}, {g.echo2, 0.2f}}, 1800);
    T::AddReverb(b, g.tailWet, g.tailSize, 0.82f, 0.45f);
    T::FadeOut(b, 0.06f);
    T::Normalize(b, 0.97f);
    return b;
}

// Breathy noise swept through a band-pass: the sound of something moving fast past the ear.
std::vector<float> Whoosh(uint32_t seed, float length, float lo, float hi, float end, float level) {
    SynthRandom rng(seed);
    auto b = T::Buffer(length);
    Biquad bp1, bp2;
    for (size_t i = 0; i < b.size(); ++i) {
        float u = float(i) / float(b.size());
        float peak = std::sin(T::kPi * std::min(1.0f, u * 1.6f) / 2);  // fast rise
        // The band climbs from lo to hi over the first 45 percent, then falls to end. Both halves
        // give hi at u = 0.45, so there is no jump: a kick's swing goes 380, 1500, 550 Hz.
        float centre = u < 0.45f ? lo + (hi - lo) * std::sin(u / 0.45f * T::kPi / 2)
                                 : end + (hi - end) * std::cos((u - 0.45f) / 0.55f * T::kPi / 2);
        // Retuning costs a sine and a cosine per filter, so it is done every 32 samples. Sample 0
        // is included, so the default pass-through filters are set before their first use.
        if (i % 32 == 0) {
            bp1.Set(BT::BandPass, centre, 1.4f, kRate);
            bp2.Set(BT::BandPass, centre * 2.1f, 2.5f, kRate);
        }
        // This is zero at the start and close to zero at the end, which is why no fade-out
        // follows.
        float env = std::pow(std::sin(T::kPi * u), 1.6f) * peak;
        float w = rng.Noise();
        b[i] = (bp1.Process(w) * 1.0f + bp2.Process(w) * 0.35f) * env * level;
    }
    T::Normalize(b, 0.8f);
    return b;
}

// A voiced sound: a band-limited glottal buzz through vowel resonances.
struct VoiceSpec {
    uint32_t seed;
    float length;
    // A plain function pointer, so the lambda given here can't capture anything.
    float (*pitch)(float u);  // Hz over u = 0..1
    float formants0[4], formants1[4];  // Hz at the start and at the end
    float formantQ[4], formantLevel[4];
    // attack and release are in seconds and must be above zero, since Voice divides by them.
    float jitter, breath, attack, release;
};

// A buzz and some breath noise feed four parallel band-passes, whose weighted sum forms the vowel.
// The result isn't normalised; Scream and Death do that after their own steps.
std::vector<float> Voice(const VoiceSpec& v) {
    SynthRandom rng(v.seed);
    auto b = T::Buffer(v.length);
    Biquad f[4];
    Biquad tilt(BT::LowPass, 3500, 0.5f, kRate);
    Biquad breathHp(BT::HighPass, 1500, 0.7f, kRate);
    float phase = 0, wobble = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float u = float(i) / float(b.size());
        // Formants slide in a straight line from their first to their last values in steps of 16
        // samples. The wobble keeps 90 percent of its old value at each step, so the pitch drifts
        // instead of hissing.
        if (i % 16 == 0) {
            for (int k = 0; k < 4; ++k) {
                float hz = v.formants0[k] + (v.formants1[k] - v.formants0[k]) * u;
                f[k].Set(BT::BandPass, hz, v.formantQ[k], kRate);
            }
            wobble = wobble * 0.9f + rng.Noise() * 0.1f;
        }
        // The vibrato swings the pitch by 2.5 percent 5.5 times a second, about 20 Hz either way
        // at 800 Hz.
        float hz = v.pitch(u) * (1 + 0.025f * std::sin(kTwoPi * 5.5f * t) + v.jitter * wobble);
        float dt = hz / kRate;
        phase += dt;
        if (phase >= 1) phase -= 1;
        float buzz = tilt.Process(T::Saw(phase, dt));
        // Breath joins before the formants, so it takes on the same vowel as the buzz.
        float src = buzz + breathHp.Process(rng.Noise()) * v.breath;
        float s = 0;
        for (int k = 0; k < 4; ++k) s += f[k].Process(src) * v.formantLevel[k];
        float env = std::min(1.0f, t / v.attack) * std::min(1.0f, (v.length - t) / v.release);
        b[i] = s * env;
    }
    return b;
}

}  // namespace

std::vector<float> EffectSynth::Shot(Gun gun) {
    switch (gun) {
        case Gun::Pistol:
            // The closing pair is the round count and spacing; with a single round the spacing has
            // no effect.
            return GunShot({101, 0.8f, 1300, 0.9f, 0.030f, 0.9f, 0.5f, 0.004f, {190, 55, 0.018f, 0.07f, 0.9f},
                            0.35f, 1.0f, 0.085f, 0.19f},
                           1, 0);
        case Gun::SubMachineGun:
            return GunShot({102, 0.45f, 1900, 1.0f, 0.018f, 0.8f, 0.6f, 0.003f, {230, 70, 0.012f, 0.045f, 0.6f},
                            0.25f, 0.8f, 0.07f, 0.15f},
                           1, 0);
        case Gun::AssaultRifle:
            return GunShot({103, 1.0f, 1000, 0.8f, 0.045f, 1.0f, 1.0f, 0.006f, {140, 45, 0.022f, 0.1f, 1.1f},
                            0.4f, 1.2f, 0.11f, 0.26f},
                           1, 0);
        case Gun::Minigun: {
            // A burst of rounds at 30 a second over the whine of the spinning barrels.
            auto b = GunShot({104, 0.5f, 2100, 1.1f, 0.012f, 0.8f, 0.7f, 0.002f, {260, 80, 0.01f, 0.03f, 0.5f},
                              0.2f, 0.8f, 0.06f, 0.13f},
                             10, 1.0f / 30);
            // The whine is mixed in after GunShot has normalised, so its small level is set
            // against a known peak. That is also why the buffer is normalised a second time.
            for (size_t i = 0; i < b.size(); ++i) {
                float t = float(i) / kRate;
                float whine = std::sin(kTwoPi * 420 * t) * 0.5f + std::sin(kTwoPi * 840 * t) * 0.25f;
                // Fades the whine over the last 0.1 seconds, to half at t = 0.45. The 0.5 here has
                // to match the length in the spec above.
                b[i] += whine * 0.05f * std::min(1.0f, (0.5f - t) / 0.1f);
            }
            T::Normalize(b, 0.97f);
            return b;
        }
        case Gun::RocketLauncher: {
            // The tube's thump and back-blast, then the rocket rushing away.
            SynthRandom rng(105);
            auto b = T::Buffer(1.3f);
            Biquad blast(BT::LowPass, 2200, 0.8f, kRate);
            Thump th{95, 32, 0.05f, 0.18f, 1.1f};
            for (size_t i = 0; i < b.size(); ++i) {
                float t = float(i) / kRate;
                float w = rng.Noise();
                float s = th.Next(t) + blast.Process(w) * 1.2f * Env(t, 0.09f) * std::min(1.0f, t / 0.002f);
                if (t < 0.002f) s += w;
                b[i] = std::tanh(s * 1.5f);
            }
            auto rush = Whoosh(106, 1.1f, 300, 2600, 900, 0.55f);
            size_t at = T::Frames(0.05f);
            // The rush starts 50 milliseconds late and ends near 1.15 seconds, inside the 1.3
            // second buffer. The bound keeps the write in range if either length is changed.
            for (size_t i = 0; i < rush.size() && at + i < b.size(); ++i) b[at + i] += rush[i] * 0.5f;
            T::AddEchoes(b, {{0.12f, 0.3f}, {0.27f, 0.18f}}, 1200);
            T::AddReverb(b, 0.35f, 1.3f, 0.84f, 0.5f);
            T::FadeOut(b, 0.15f);
            T::Normalize(b, 0.97f);
            return b;
        }
    }
    // A value matching none of the cases yields an empty buffer, so callers should be ready for no
    // samples.
    return {};
}

std::vector<float> EffectSynth::RocketLaunch() {
    // Ignition pop, then the motor's roar with its crackle, fading as the rocket flies off.
    SynthRandom rng(201);
    auto b = T::Buffer(2.2f);
    Biquad roar(BT::LowPass, 900, 0.9f, kRate);
    Biquad hiss(BT::BandPass, 3000, 0.8f, kRate);
    Biquad flutter(BT::LowPass, 40, 0.7f, kRate);
    Thump pop{160, 50, 0.02f, 0.08f, 0.8f};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float w = rng.Noise();
        // A second noise draw, smoothed below 40 Hz, varies the roar's gain slowly around 1.
        // Reusing w would tie the crackle to the roar's own noise.
        float crackle = 1 + 2.5f * flutter.Process(rng.Noise());
        // Rises over 80 milliseconds, holds until t = 1.0, then falls in a straight line to zero
        // at 2.2, the buffer's length.
        float body = std::min(1.0f, t / 0.08f) * std::min(1.0f, (2.2f - t) / 1.2f);
        if (i % 64 == 0) hiss.Set(BT::BandPass, 2500 + 1500 * std::min(1.0f, t), 0.8f, kRate);
        float s = roar.Process(w) * 1.6f * crackle + hiss.Process(w) * 0.5f;
        // The pop is added outside the tanh, so the loud roar doesn't squash it.
        b[i] = std::tanh(s * body * 1.3f) * 0.9f + pop.Next(t);
    }
    T::AddReverb(b, 0.25f, 1.2f, 0.8f, 0.5f);
    T::FadeOut(b, 0.3f);
    T::Normalize(b, 0.9f);
    return b;
}

std::vector<float> EffectSynth::Explosion() {
    SynthRandom rng(301);
    const float len = 3.2f;
    auto b = T::Buffer(len);
    Biquad body, rumble(BT::LowPass, 140, 0.8f, kRate), crack(BT::HighPass, 2500, 0.7f, kRate);
    Biquad grit(BT::HighPass, 2000, 0.7f, kRate);
    Thump boom{95, 28, 0.07f, 0.55f, 1.2f};
    // The last value is the start time: this slower boom enters 12 milliseconds after the first.
    Thump boom2{70, 38, 0.15f, 0.8f, 0.6f, 0.012f};
    float debris = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float w = rng.Noise();
        // The blast opens bright, at 6680 Hz, and closes toward 180; after 0.11 seconds it is near
        // 2570.
        if (i % 32 == 0) body.Set(BT::LowPass, 180 + 6500 * std::exp(-t / 0.11f), 0.9f, kRate);
        float s = boom.Next(t) + boom2.Next(t);
        if (t < 0.003f) s += w * 1.5f;
        s += crack.Process(w) * Env(t, 0.015f) * 1.2f;
        s += body.Process(w) * 1.6f * std::min(1.0f, t / 0.004f) * Env(t, 0.55f);
        s += rumble.Process(w) * 2.5f * Env(t, 1.3f) * std::min(1.0f, t / 0.05f);
        // Falling debris: sparse crackles that thin out.
        if (t > 0.12f && t < 2.4f && rng.Uniform() < 0.0012f * Env(t - 0.12f, 0.7f)) debris = rng.Range(0.3f, 0.8f);
        // Each hit sets the level and this line lets it die away, halving in about 99 samples. A
        // new hit replaces what is left of the old one.
        debris *= 0.993f;
        s += grit.Process(w) * debris;
        b[i] = s;
    }
    // Clipping before the echoes means they repeat the distorted blast, while overlapping repeats
    // aren't distorted together.
    T::SoftClip(b, 2.2f);
    T::AddEchoes(b, {{0.16f, 0.35f}, {0.34f, 0.22f}, {0.55f, 0.12f}}, 900);
    T::AddReverb(b, 0.4f, 1.7f, 0.86f, 0.55f);
    // Air swallows the highs first: the tail darkens into a rumble.
    Biquad dark;
    for (size_t i = 0; i < b.size(); ++i) {
        // The cutoff falls from 14900 Hz toward 900 and is near 6050 after 0.25 seconds. Running
        // this after the reverb darkens the tail as well as the blast.
        if (i % 32 == 0) dark.Set(BT::LowPass, 900 + 14000 * std::exp(-float(i) / kRate / 0.25f), 0.7f, kRate);
        b[i] = dark.Process(b[i]);
    }
    T::FadeOut(b, 0.5f);
    T::Normalize(b, 0.98f);
    return b;
}

namespace {
// Punch and kick share this mix of a pitched thud, a slap of about 8 milliseconds, a duller body
// and a very short crack. The thud is taken by value, so advancing its phase affects only this
// call.
std::vector<float> Hit(uint32_t seed, float length, Thump thud, float slapHz, float bodyHz, float bodyDecay) {
    SynthRandom rng(seed);
    auto b = T::Buffer(length);
    Biquad slap(BT::BandPass, slapHz, 0.8f, kRate);
    Biquad body(BT::LowPass, bodyHz, 0.8f, kRate);
    Biquad crack(BT::HighPass, 4000, 0.7f, kRate);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float w = rng.Noise();
        float s = thud.Next(t);
        s += slap.Process(w) * 2.2f * Env(t, 0.008f);
        s += body.Process(w) * 1.4f * Env(t, bodyDecay) * std::min(1.0f, t / 0.001f);
        s += crack.Process(w) * 0.4f * Env(t, 0.003f);
        b[i] = std::tanh(s * 1.8f);
    }
    T::AddReverb(b, 0.12f, 0.5f, 0.7f, 0.5f);
    T::FadeOut(b, 0.05f);
    T::Normalize(b, 0.95f);
    return b;
}
}  // namespace

std::vector<float> EffectSynth::PunchHit() { return Hit(401, 0.35f, {125, 55, 0.025f, 0.07f, 1.0f}, 1500, 450, 0.035f); }

// Each frequency is lower and each decay longer than in PunchHit, which makes the blow sound
// heavier.
std::vector<float> EffectSynth::KickHit() { return Hit(402, 0.45f, {100, 42, 0.035f, 0.11f, 1.2f}, 1000, 320, 0.05f); }

std::vector<float> EffectSynth::Swing(bool kick) {
    return kick ? Whoosh(502, 0.34f, 380, 1500, 550, 1.0f) : Whoosh(501, 0.24f, 600, 2300, 900, 1.0f);
}

std::vector<float> EffectSynth::Footstep(int variant) {
    // The variant picks the seed, so the same number gives the same step again and different
    // numbers give different ones.
    SynthRandom rng(600 + uint32_t(variant) * 7919u);
    auto b = T::Buffer(0.26f);
    // These draws come from the same sequence as the noise below, so reordering them changes the
    // sound of each variant.
    float heelHz = rng.Range(650, 1000), toeAt = rng.Range(0.035f, 0.055f), toeHz = rng.Range(2000, 3400);
    Biquad heel(BT::LowPass, heelHz, 0.9f, kRate), toe(BT::BandPass, toeHz, 1.2f, kRate);
    Biquad grit(BT::HighPass, 3000, 0.7f, kRate);
    Thump thud{rng.Range(85, 110), 60, 0.015f, 0.025f, 0.5f};
    float grain = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float w = rng.Noise();
        float s = thud.Next(t) + heel.Process(w) * 1.8f * Env(t, 0.012f) * std::min(1.0f, t / 0.0015f);
        // The toe lands 35 to 55 milliseconds after the heel. Its filter is fed from the first
        // sample, and Env mutes it until then.
        s += toe.Process(w) * 1.2f * Env(t - toeAt, 0.02f);
        // Grit under the sole as it rolls.
        if (t > 0.01f && t < 0.12f && rng.Uniform() < 0.004f) grain = rng.Range(0.1f, 0.3f);
        grain *= 0.97f;
        s += grit.Process(w) * grain;
        b[i] = s;
    }
    T::AddReverb(b, 0.08f, 0.4f, 0.6f, 0.6f);
    T::FadeOut(b, 0.04f);
    T::Normalize(b, 0.8f);
    return b;
}

std::vector<float> EffectSynth::Scream() {
    VoiceSpec v{701,
                1.15f,
                [](float u) {
                    // A sharp rise, a strained hold, a falling end.
                    if (u < 0.1f) return 520 + 300 * (u / 0.1f);
                    // The pieces of the curve meet at 820 Hz for u = 0.1 and at 700 for u = 0.75,
                    // then end at 440. Changing one piece alone would make the pitch jump.
                    if (u < 0.75f) return 820 - 120 * ((u - 0.1f) / 0.65f);
                    return 700 - 260 * ((u - 0.75f) / 0.25f);
                },
                {950, 1400, 2900, 3600},
                {850, 1250, 2800, 3500},
                {7, 8, 10, 12},
                {1.0f, 0.8f, 0.45f, 0.25f},
                0.08f,
                0.12f,
                0.04f,
                0.3f};
    auto b = Voice(v);
    T::SoftClip(b, 1.5f);
    // Clipping the lopsided buzz leaves an offset; a gentle high-pass takes it out.
    Biquad dc(BT::HighPass, 60, 0.7f, kRate);
    for (float& x : b) x = dc.Process(x);
    b.resize(b.size() + T::Frames(0.3f), 0.0f);  // room for the echo of the room
    T::AddReverb(b, 0.15f, 0.8f, 0.75f, 0.4f);
    T::FadeOut(b, 0.1f);
    T::Normalize(b, 0.9f);
    return b;
}

std::vector<float> EffectSynth::Death() {
    // A falling groan, then the body hitting the ground.
    VoiceSpec v{801,
                1.0f,
                [](float u) { return 165 - 70 * u; },
                {720, 1150, 2500, 3300},
                {450, 880, 2400, 3200},
                {6, 7, 9, 11},
                {1.0f, 0.6f, 0.3f, 0.15f},
                0.25f,
                0.1f,
                0.06f,
                0.35f};
    auto groan = Voice(v);
    // Normalising the groan first fixes its loudness against the fall that is mixed in below.
    T::Normalize(groan, 0.8f);
    auto b = T::Buffer(1.5f);
    // The groan lasts 1.0 second and the buffer 1.5, so this unchecked copy fits. A groan longer
    // than the buffer would write past its end.
    for (size_t i = 0; i < groan.size(); ++i) b[i] = groan[i];
    SynthRandom rng(802);
    Biquad fall(BT::LowPass, 350, 0.8f, kRate), slap(BT::BandPass, 900, 0.9f, kRate);
    // The final 1.0 is the thud's start, set to the moment the groan ends.
    Thump thud{80, 38, 0.03f, 0.12f, 1.0f, 1.0f};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float w = rng.Noise();
        // Time since the body landed; it is negative during the groan, when the fall adds nothing.
        float u = t - 1.0f;
        b[i] += thud.Next(t) + (fall.Process(w) * 1.5f * Env(u, 0.07f) + slap.Process(w) * 0.8f * Env(u, 0.01f)) *
                                   (u >= 0 ? 1.0f : 0.0f);
    }
    T::AddReverb(b, 0.12f, 0.7f, 0.7f, 0.5f);
    T::FadeOut(b, 0.1f);
    T::Normalize(b, 0.92f);
    return b;
}

std::vector<float> EffectSynth::Click() {
    SynthRandom rng(901);
    auto b = T::Buffer(0.06f);
    Biquad tick(BT::HighPass, 5000, 0.7f, kRate);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        // A tone and its octave with a tiny noise tick. The slowest layer decays in 7
        // milliseconds, so it has all but gone within the 60 millisecond buffer.
        b[i] = std::sin(kTwoPi * 1750 * t) * Env(t, 0.007f) + std::sin(kTwoPi * 3500 * t) * 0.35f * Env(t, 0.003f) +
               tick.Process(rng.Noise()) * 0.6f * Env(t, 0.0012f);
    }
    T::FadeOut(b, 0.01f);
    T::Normalize(b, 0.8f);
    return b;
}

std::vector<float> EffectSynth::Impact(Surface surface) {
    // The surface's numeric value is part of the seed, so reordering the enum changes the noise of
    // the impacts.
    SynthRandom rng(1000 + uint32_t(surface));
    switch (surface) {
        case Surface::Dirt: {
            // A soft thud and soil scattering back down.
            auto b = T::Buffer(0.4f);
            Biquad thudN(BT::LowPass, 900, 0.8f, kRate), scatter(BT::BandPass, 1800, 0.8f, kRate);
            Thump th{110, 60, 0.02f, 0.03f, 0.5f};
            float grain = 0;
            for (size_t i = 0; i < b.size(); ++i) {
                float t = float(i) / kRate;
                float w = rng.Noise();
                // The chance of a new grain drops with time, from about 0.0025 per sample at the
                // start to 0.0011 at t = 0.12, so the soil thins out.
                if (t > 0.02f && t < 0.32f && rng.Uniform() < 0.003f * Env(t, 0.12f)) grain = rng.Range(0.2f, 0.6f);
                grain *= 0.985f;
                b[i] = th.Next(t) + thudN.Process(w) * 2.0f * Env(t, 0.04f) * std::min(1.0f, t / 0.001f) +
                       scatter.Process(w) * grain;
            }
            T::FadeOut(b, 0.05f);
            T::Normalize(b, 0.9f);
            return b;
        }
        case Surface::Wood: {
            // A hollow knock (the plank's modes) with a splintering crack.
            auto b = T::Buffer(0.4f);
            // Higher modes die sooner, from 0.09 seconds at 310 Hz to 0.025 at 1800, so the knock
            // dulls as it fades.
            std::vector<Mode> modes{{310, 0.09f, 0.9f}, {590, 0.06f, 0.6f}, {860, 0.045f, 0.45f},
                                    {1230, 0.035f, 0.3f}, {1800, 0.025f, 0.2f}};
            Biquad splinter(BT::BandPass, 2600, 1.0f, kRate), crackles(BT::BandPass, 3200, 1.0f, kRate);
            for (size_t i = 0; i < b.size(); ++i) {
                float t = float(i) / kRate;
                float w = rng.Noise();
                // Unlike the grains of the other surfaces this has no decay: each crackle is a
                // single-sample impulse, and the crackles filter's ringing gives it its length.
                float crackle = (t > 0.005f && t < 0.08f && rng.Uniform() < 0.02f) ? rng.Range(0.5f, 1.0f) : 0.0f;
                b[i] = Modes(modes, t) * std::min(1.0f, t / 0.0007f) + splinter.Process(w) * 1.5f * Env(t, 0.01f) +
                       crackles.Process(crackle * w) * 0.8f;
                if (t < 0.001f) b[i] += w * 0.8f;
            }
            T::FadeOut(b, 0.05f);
            T::Normalize(b, 0.9f);
            return b;
        }
        case Surface::Metal: {
            // A clang of inharmonic modes and the bullet's ricochet whine.
            auto b = T::Buffer(0.9f);
            // These ring about four times longer than the wood's modes, and their ratios aren't
            // whole numbers (2210 / 1420 is about 1.56), which gives a clang instead of a note.
            std::vector<Mode> modes{{1420, 0.38f, 0.7f}, {2210, 0.3f, 0.5f}, {3180, 0.24f, 0.4f},
                                    {4410, 0.17f, 0.3f}, {5930, 0.12f, 0.2f}};
            Biquad clank(BT::HighPass, 1500, 0.7f, kRate);
            float phase = 0;
            for (size_t i = 0; i < b.size(); ++i) {
                float t = float(i) / kRate;
                float w = rng.Noise();
                float s = Modes(modes, t) * 0.6f + clank.Process(w) * 1.2f * Env(t, 0.006f);
                float u = t - 0.03f;
                if (u > 0 && u < 0.45f) {
                    // The whine falls from 3600 Hz to about 1800 over its 0.45 seconds. The
                    // half-sine level below is zero at both ends, so it enters and leaves without
                    // a click.
                    float f = 1700 + 1900 * std::exp(-u / 0.15f);
                    phase += f / kRate;
                    s += std::sin(kTwoPi * phase) * 0.45f * std::sin(T::kPi * u / 0.45f);
                }
                b[i] = s;
            }
            T::AddReverb(b, 0.15f, 0.9f, 0.75f, 0.3f);
            T::FadeOut(b, 0.1f);
            T::Normalize(b, 0.9f);
            return b;
        }
        case Surface::Concrete: {
            // A sharp crack, the chip's body and grit falling off the wall.
            auto b = T::Buffer(0.45f);
            Biquad crack(BT::HighPass, 1500, 0.7f, kRate), body(BT::BandPass, 800, 1.0f, kRate);
            Biquad grit(BT::HighPass, 3000, 0.7f, kRate);
            float grain = 0;
            for (size_t i = 0; i < b.size(); ++i) {
                float t = float(i) / kRate;
                float w = rng.Noise();
                if (t > 0.015f && t < 0.35f && rng.Uniform() < 0.004f * Env(t, 0.1f)) grain = rng.Range(0.2f, 0.5f);
                // Grit halves in about 27 samples against 46 for the dirt's grains, so it sounds
                // drier.
                grain *= 0.975f;
                b[i] = crack.Process(w) * 1.5f * Env(t, 0.009f) + body.Process(w) * 2.0f * Env(t, 0.03f) +
                       grit.Process(w) * grain;
            }
            T::AddEchoes(b, {{0.07f, 0.25f}}, 2000);
            T::FadeOut(b, 0.05f);
            T::Normalize(b, 0.9f);
            return b;
        }
    }
    return {};
}

std::vector<float> EffectSynth::Cash() {
    // "Ka-ching": a coin clink, then two bright bell strikes (FM) a fourth apart.
    SynthRandom rng(1101);
    auto b = T::Buffer(0.9f);
    Biquad clink(BT::BandPass, 4200, 2.0f, kRate);
    struct Bell {
        float start, freq, decay, level;
    };
    const Bell bells[] = {{0.06f, 1318.5f, 0.25f, 0.8f}, {0.15f, 1760.0f, 0.4f, 1.0f}};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float s = clink.Process(rng.Noise()) * 2.0f * Env(t, 0.015f);
        for (const Bell& bell : bells) {
            float u = t - bell.start;
            if (u < 0) continue;
            // The index starts at 2.9 and settles to 0.4, so each strike is rich in overtones at
            // first and then mellows to a nearly pure tone.
            float index = 2.5f * Env(u, 0.08f) + 0.4f;
            // The modulator runs at 3.5 times the bell's frequency. A ratio that isn't whole puts
            // the sidebands off the harmonic series, which makes the tone sound like struck metal.
            float mod = std::sin(kTwoPi * bell.freq * 3.5f * u) * index;
            s += std::sin(kTwoPi * bell.freq * u + mod) * bell.level * Env(u, bell.decay) * std::min(1.0f, u / 0.002f);
        }
        b[i] = s;
    }
    T::AddReverb(b, 0.2f, 0.9f, 0.78f, 0.3f);
    T::FadeOut(b, 0.1f);
    T::Normalize(b, 0.9f);
    return b;
}

}  // namespace nh
