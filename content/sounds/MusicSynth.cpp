/*
 * Renders the whole background track offline into one interleaved stereo buffer. BackgroundLoop
 * walks the bars in order, and each voice function adds its samples to a shared Mix: the dry
 * stereo signal plus mono sends for the delay and the reverb. Once all bars are written, the sends
 * are turned into echoes and reverb, added onto the dry signal in place, and the tail past the
 * last bar is folded back. Snare, Hat and Crash draw from one seeded random stream, so adding,
 * dropping or reordering a drum hit changes the noise of the hits after it.
 */
#include "content/sounds/MusicSynth.hpp"

#include <algorithm>
#include <cmath>

#include "content/sounds/Reverb.hpp"
#include "content/sounds/SynthKit.hpp"

namespace nh {

namespace {

using namespace synth;
constexpr size_t kLoopFrames = size_t(MusicSynth::kBar) * MusicSynth::kBars;
// Three seconds of room after the last bar for releases, echoes and reverb, which are later folded
// into the start. Whatever would ring beyond this is dropped.
constexpr size_t kTailFrames = 3 * SoundTools::kRate;

// Step and length count sixteenths and step starts at 0 in its bar. In the tables below the
// lengths of a bar add up to 16, so the melody has no rests.
struct Note {
    int step, length, midi;
};

// Roots and chord tones of each bar: Am F C G, Am F C G, F G Em Am, F G C E.
const int kRoots[16] = {45, 41, 48, 43, 45, 41, 48, 43, 41, 43, 40, 45, 41, 43, 48, 40};
// This table and kRoots are indexed by bar number, so kBars must not grow past their 16 entries.
const int kChords[16][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60},
                            {55, 60, 64}, {55, 59, 62}, {53, 57, 60}, {55, 59, 62}, {55, 59, 64}, {57, 60, 64},
                            {53, 57, 60}, {55, 59, 62}, {55, 60, 64}, {56, 59, 64}};

// The hook (bars 1-4 and 5-8) and its answer (bars 13-16), as sixteenth steps in a bar.
const std::vector<Note> kHook[4] = {
    {{0, 2, 76}, {2, 2, 81}, {4, 3, 84}, {7, 1, 83}, {8, 2, 81}, {10, 2, 76}, {12, 4, 79}},
    {{0, 2, 77}, {2, 2, 81}, {4, 3, 84}, {7, 1, 86}, {8, 2, 84}, {10, 2, 81}, {12, 4, 77}},
    {{0, 2, 76}, {2, 2, 79}, {4, 3, 84}, {7, 1, 88}, {8, 2, 86}, {10, 2, 84}, {12, 4, 79}},
    {{0, 3, 86}, {3, 1, 83}, {4, 4, 79}, {8, 2, 81}, {10, 2, 83}, {12, 4, 86}},
};
const std::vector<Note> kAnswer[4] = {
    {{0, 2, 81}, {2, 2, 84}, {4, 4, 89}, {8, 2, 88}, {10, 2, 84}, {12, 4, 81}},
    {{0, 2, 83}, {2, 2, 86}, {4, 4, 91}, {8, 2, 89}, {10, 2, 86}, {12, 4, 83}},
    {{0, 2, 84}, {2, 2, 88}, {4, 3, 91}, {7, 1, 88}, {8, 4, 84}, {12, 4, 79}},
    {{0, 4, 80}, {4, 4, 83}, {8, 4, 88}, {12, 2, 86}, {14, 2, 83}},
};

// Stereo buses: the dry mix, and what is sent to the delay and the reverb.
struct Mix {
    std::vector<float> dry, delaySend, reverbSend;  // dry is interleaved; sends are mono
    explicit Mix(size_t frames) : dry(frames * 2, 0.0f), delaySend(frames, 0.0f), reverbSend(frames, 0.0f) {}
    // Pan runs from -1 (left) to 1 (right); outside that range a square root would get a negative
    // number. The squares of the two gains add up to 1, so power stays even across the field:
    // centre gives about 0.707 on each side. Frames past the end are ignored, so voices can ring
    // on without checking bounds.
    void Add(size_t at, float s, float pan, float delay, float reverb) {
        if (at >= delaySend.size()) return;
        float l = std::sqrt(0.5f * (1 - pan)), r = std::sqrt(0.5f * (1 + pan));
        dry[2 * at] += s * l;
        dry[2 * at + 1] += s * r;
        delaySend[at] += s * delay;
        reverbSend[at] += s * reverb;
    }
};

void Kick(Mix& m, size_t at, float vel) {
    float phase = 0;
    for (size_t i = 0; i < T::Frames(0.4f); ++i) {
        float t = float(i) / kRate;
        // The pitch drops from 160 Hz towards 48 Hz and is about 89 Hz after 0.03 s. Summing the
        // phase step by step keeps the sine continuous while its frequency moves.
        phase += (48 + 112 * std::exp(-t / 0.03f)) / kRate;
        float s = std::sin(kTwoPi * phase) * std::exp(-t / 0.22f);
        // A click that fades out over the first 90 samples, about 2 ms, gives the hit its attack.
        if (i < 90) s += (1 - float(i) / 90) * 0.4f * std::sin(kTwoPi * 1200 * t);
        m.Add(at + i, std::tanh(s * 1.4f) * vel * 0.9f, 0, 0, 0);
    }
}

void Snare(Mix& m, size_t at, float vel, SynthRandom& rng) {
    Biquad bp(BT::BandPass, 1900, 0.7f, kRate), hp(BT::HighPass, 5000, 0.7f, kRate);
    for (size_t i = 0; i < T::Frames(0.3f); ++i) {
        float t = float(i) / kRate;
        float w = rng.Noise();
        // A clap's three quick smacks over the snare's rattle and tone.
        float clap = 0;
        // Each smack counts only from its own start; before that the exponential would be above 1
        // and growing backwards in time.
        for (float c : {0.0f, 0.011f, 0.022f}) clap += (t >= c ? std::exp(-(t - c) / 0.006f) : 0.0f);
        float s = bp.Process(w) * (1.6f * std::exp(-t / 0.11f) + clap * 0.8f) + hp.Process(w) * 0.5f * std::exp(-t / 0.06f) +
                  std::sin(kTwoPi * 190 * t) * 0.5f * std::exp(-t / 0.05f);
        m.Add(at + i, s * vel * 0.55f, 0.05f, 0, 0.25f);
    }
}

void Hat(Mix& m, size_t at, float vel, bool open, SynthRandom& rng) {
    Biquad hp(BT::HighPass, 7500, 0.8f, kRate), bp(BT::BandPass, 10000, 1.2f, kRate);
    float decay = open ? 0.18f : 0.028f;
    for (size_t i = 0; i < T::Frames(open ? 0.5f : 0.1f); ++i) {
        float t = float(i) / kRate;
        float w = rng.Noise();
        m.Add(at + i, (hp.Process(w) + bp.Process(w) * 0.6f) * std::exp(-t / decay) * vel * 0.3f, 0.25f, 0, 0.05f);
    }
}

void Crash(Mix& m, size_t at, SynthRandom& rng) {
    Biquad hp(BT::HighPass, 4500, 0.7f, kRate);
    for (size_t i = 0; i < T::Frames(2.0f); ++i) {
        float t = float(i) / kRate;
        m.Add(at + i, hp.Process(rng.Noise()) * std::exp(-t / 0.7f) * 0.22f, -0.3f, 0, 0.3f);
    }
}

// Length is in samples and excludes the 0.03 s release, during which the envelope falls linearly
// to zero so the note does not end in a click.
void Bass(Mix& m, size_t at, size_t length, int midi) {
    float f = T::MidiToHz(float(midi)), dt = f / kRate;
    Biquad lp;
    float phase = 0, sub = 0;
    size_t n = length + T::Frames(0.03f);
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        // The cutoff falls from 1860 Hz towards 160 Hz. Recomputing the filter every 16 samples is
        // cheaper than on each one, and because i starts at 0 it is set before its first use.
        if (i % 16 == 0) lp.Set(BT::LowPass, 160 + 1700 * std::exp(-t / 0.08f), 1.6f, kRate);
        phase += dt;
        if (phase >= 1) phase -= 1;
        // Half the phase step puts this sine an octave below the saw.
        sub += dt * 0.5f;
        if (sub >= 1) sub -= 1;
        float env = std::min(1.0f, t / 0.003f) * (0.65f + 0.35f * std::exp(-t / 0.1f));
        if (i > length) env *= 1 - float(i - length) / float(n - length);
        float s = lp.Process(T::Saw(phase, dt)) + std::sin(kTwoPi * sub) * 0.5f;
        m.Add(at + i, s * env * 0.5f, 0, 0, 0);
    }
}

void Pluck(Mix& m, size_t at, int midi, float vel, float pan, float decay) {
    float f = T::MidiToHz(float(midi)), dt = f / kRate;
    Biquad lp;
    float phase = 0, phase2 = 0.37f;
    // After five decay times the envelope is down to about 0.7 percent, so the cut is hardly
    // heard. Pluck therefore needs no note length.
    for (size_t i = 0; i < T::Frames(decay * 5); ++i) {
        float t = float(i) / kRate;
        if (i % 16 == 0) lp.Set(BT::LowPass, 400 + 5000 * std::exp(-t / 0.06f), 1.0f, kRate);
        phase += dt;
        if (phase >= 1) phase -= 1;
        phase2 += dt * 1.004f;
        if (phase2 >= 1) phase2 -= 1;
        float s = lp.Process(T::Saw(phase, dt) + T::Square(phase2, dt * 1.004f) * 0.5f);
        s *= std::min(1.0f, t / 0.002f) * std::exp(-t / decay);
        m.Add(at + i, s * vel * 0.28f, pan, 0.35f, 0.25f);
    }
}

void Lead(Mix& m, size_t at, size_t length, int midi) {
    float f = T::MidiToHz(float(midi));
    Biquad lp;
    float p1 = 0, p2 = 0.5f, p3 = 0.25f;
    size_t n = length + T::Frames(0.12f);
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        // Vibrato waits 0.12 s and reaches its full depth of 0.4 percent at 0.27 s, so short notes
        // stay nearly steady. It bends the phase steps below rather than the phase, which avoids
        // jumps.
        float vib = 1 + 0.004f * std::sin(kTwoPi * 5.5f * t) * std::min(1.0f, std::max(0.0f, t - 0.12f) / 0.15f);
        float d1 = f * vib * 1.0046f / kRate, d2 = f * vib * 0.9954f / kRate, d3 = f * vib * 0.5f / kRate;
        p1 += d1, p2 += d2, p3 += d3;
        if (p1 >= 1) p1 -= 1;
        if (p2 >= 1) p2 -= 1;
        if (p3 >= 1) p3 -= 1;
        if (i % 16 == 0) lp.Set(BT::LowPass, 1800 + 2500 * std::exp(-t / 0.15f), 1.1f, kRate);
        float s = lp.Process(T::Saw(p1, d1) + T::Saw(p2, d2) + T::Square(p3, d3) * 0.35f);
        float env = std::min(1.0f, t / 0.008f) * (0.75f + 0.25f * std::exp(-t / 0.2f));
        if (i > length) env *= 1 - float(i - length) / float(n - length);
        m.Add(at + i, s * env * 0.16f, 0, 0.45f, 0.3f);
    }
}

// Left and right carry different signals here, so the pad writes to the buses itself instead of
// through Mix::Add, and the loop condition has to do the bounds check. The 0.4 s release overlaps
// the next bar's 0.25 s fade-in, which blends the chords.
void Pad(Mix& m, size_t at, size_t length, const int chord[3]) {
    // Each chord tone as two slightly detuned saws, one per side, for width.
    float phases[6] = {0, 0.3f, 0.6f, 0.1f, 0.4f, 0.7f};
    float dts[6];
    for (int k = 0; k < 3; ++k) {
        float f = T::MidiToHz(float(chord[k]));
        dts[k] = f * 1.003f / kRate;
        dts[k + 3] = f * 0.997f / kRate;
    }
    Biquad lpL(BT::LowPass, 1400, 0.7f, kRate), lpR(BT::LowPass, 1400, 0.7f, kRate);
    size_t n = length + T::Frames(0.4f);
    for (size_t i = 0; i < n && at + i < m.delaySend.size(); ++i) {
        float t = float(i) / kRate;
        float l = 0, r = 0;
        for (int k = 0; k < 6; ++k) {
            phases[k] += dts[k];
            if (phases[k] >= 1) phases[k] -= 1;
            (k < 3 ? l : r) += T::Saw(phases[k], dts[k]);
        }
        float env = std::min(1.0f, t / 0.25f);
        if (i > length) env *= 1 - float(i - length) / float(n - length);
        l = lpL.Process(l) * env * 0.05f;
        r = lpR.Process(r) * env * 0.05f;
        m.dry[2 * (at + i)] += l;
        m.dry[2 * (at + i) + 1] += r;
        m.reverbSend[at + i] += (l + r) * 0.5f;
    }
}

}  // namespace

// The form is four bars of plucked hook, four of the hook on the lead, a four-bar breakdown with
// arpeggios, and four of answer.
std::vector<float> MusicSynth::BackgroundLoop() {
    SynthRandom rng(4242);
    Mix m(kLoopFrames + kTailFrames);
    auto stepAt = [](int bar, int step) { return size_t(bar) * kBar + size_t(step) * kStep; };

    for (int bar = 0; bar < kBars; ++bar) {
        const bool breakdown = bar >= 8 && bar < 12;
        const bool busy = (bar >= 4 && bar < 8) || bar >= 12;
        // Drums.
        for (int s = 0; s < 16; ++s) {
            size_t at = stepAt(bar, s);
            if (s % 4 == 0 && !(breakdown && (s == 4 || s == 12))) Kick(m, at, 1.0f);
            if ((s == 4 || s == 12) && !(bar == 15 && s == 12)) Snare(m, at, 1.0f, rng);
            // The last four sixteenths form a fill rising through 0.5, 0.65, 0.8 and 0.95. The
            // line above leaves out its usual hit on step 12 so that two snares do not stack
            // there.
            if (bar == 15 && s >= 12) Snare(m, at, 0.5f + 0.15f * float(s - 12), rng);
            if (s % 4 == 2) Hat(m, at, 1.0f, s == 14 && bar % 2 == 1, rng);
            else if (busy && s % 2 == 1) Hat(m, at, 0.45f, false, rng);
        }
        if (bar == 0 || bar == 8) Crash(m, stepAt(bar, 0), rng);
        // Bass: driving eighths with octave jumps on the off-beats.
        for (int e = 0; e < 8; ++e) {
            int midi = kRoots[bar] + ((e == 3 || e == 7) ? 12 : 0);
            if (breakdown && e % 2 == 1) continue;
            // Each note holds for 80 percent of its eighth, 8400 of 10500 samples, which leaves
            // room for the release before the next one starts.
            Bass(m, stepAt(bar, e * 2), size_t(kStep * 2 * 8 / 10), midi);
        }
        Pad(m, stepAt(bar, 0), size_t(kBar), kChords[bar]);
        // Melody.
        if (bar < 4) {
            for (const Note& n : kHook[bar]) Pluck(m, stepAt(bar, n.step), n.midi, 0.9f, (n.step % 4 == 0) ? -0.3f : 0.3f, 0.18f);
        } else if (bar < 8) {
            // The lead plays the same hook an octave below the plucked version.
            for (const Note& n : kHook[bar - 4]) Lead(m, stepAt(bar, n.step), size_t(n.length * kStep), n.midi - 12);
        } else if (bar < 12) {
            // Arpeggios climbing the chord.
            for (int s = 0; s < 16; ++s) {
                const int* c = kChords[bar];
                int tones[4] = {c[0] + 12, c[1] + 12, c[2] + 12, c[0] + 24};
                Pluck(m, stepAt(bar, s), tones[s % 4], s % 4 == 0 ? 0.9f : 0.6f, (s % 2) ? 0.5f : -0.5f, 0.12f);
            }
        } else {
            for (const Note& n : kAnswer[bar - 12]) Lead(m, stepAt(bar, n.step), size_t(n.length * kStep), n.midi - 12);
        }
    }

    // Dotted-eighth ping-pong delay and a hall on the sends.
    const size_t frames = m.delaySend.size();
    const size_t delay = size_t(kStep) * 3;
    std::vector<float> dl(frames, 0.0f), dr(frames, 0.0f);
    Biquad dlp(BT::LowPass, 3000, 0.7f, kRate);
    for (size_t i = 0; i < frames; ++i) {
        // Both lines read only frames at least one delay back, so a single forward pass is enough.
        // A note is heard on the left after 15750 samples, on the right after 31500 at 0.8, and on
        // the left again after 47250 at 0.8 * 0.4 = 0.32, duller after each trip through the
        // low-pass. Since that round-trip gain is below 1, the echoes die away.
        float in = i >= delay ? dlp.Process(m.delaySend[i - delay] + dr[i - delay] * 0.4f) : 0.0f;
        dl[i] = in;
        dr[i] = i >= delay ? dl[i - delay] * 0.8f : 0.0f;
    }
    // Both sides get the same mono input; the spread of 23 gives the right one other delay
    // lengths, so the tails differ and sound wide.
    Reverb revL(kRate, 1.5f, 0.85f, 0.4f, 0), revR(kRate, 1.5f, 0.85f, 0.4f, 23);
    std::vector<float>& out = m.dry;
    for (size_t i = 0; i < frames; ++i) {
        float r = m.reverbSend[i] + (dl[i] + dr[i]) * 0.2f;
        out[2 * i] += dl[i] * 0.5f + revL.Process(r) * 0.6f;
        out[2 * i + 1] += dr[i] * 0.5f + revR.Process(r) * 0.6f;
    }
    // Folding comes after the effects so that their tails wrap too, and before the clipper so that
    // the overlap with the first bar is limited along with the rest.
    T::WrapTail(out, kLoopFrames, 2);
    T::SoftClip(out, 1.3f);
    T::Normalize(out, 0.9f);
    return out;
}

}  // namespace nh
