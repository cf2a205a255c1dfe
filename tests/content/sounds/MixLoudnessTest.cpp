// The mix as a player hears it: every synthesised sound and the spoken mission lines rendered
// through the engine's mixer at the gains the game plays them at (full volume, the listener
// within the sound's near distance, the default group volumes), measured for loudness and peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "content/missions/MissionContent.hpp"
#include "content/models/Footsteps.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/Loudness.hpp"
#include "engine/audio/SpeechSynth.hpp"

namespace nh {
namespace {

// Classes that share the mix's loudness, and the quiet foley that keeps its own.
enum class Class { Effects, Engines, Siren, Music, Speech, Foley };
const char* Name(Class c) {
    static const char* names[] = {"effects", "engines", "siren", "music", "speech", "foley"};
    return names[int(c)];
}

Class ClassOf(const std::string& name) {
    if (name.rfind("engine_", 0) == 0) return Class::Engines;
    if (name == "siren") return Class::Siren;
    if (name == "music") return Class::Music;
    if (name.rfind("footstep_", 0) == 0 || name.rfind("_swing") != std::string::npos || name == "click")
        return Class::Foley;
    return Class::Effects;
}

// The gain a sound plays at: 1 for all but the player's steps, which Footsteps plays softer.
float PlayedGain(const std::string& name) { return ClassOf(name) == Class::Foley && name[0] == 'f' ? Footsteps{}.volume : 1.0f; }

struct Heard {
    float loudness, peak;
};

// One voice, centred ahead, through the mixer, as a device would get it.
std::vector<float> Render(const std::vector<AudioVoice>& voices, int frequency, int frames) {
    std::vector<float> out;
    AudioMixer(frequency).Mix(voices, frames, out);
    return out;
}

AudioVoice Voice(const AudioClip& clip, float gain, bool spatial) {
    AudioVoice v;
    v.clip = clip;
    v.gain = gain;
    v.spatialBlend = spatial ? 1.0f : 0.0f;
    v.advance = clip.samples();
    return v;
}

Heard Measure(const AudioClip& clip, float gain, bool spatial) {
    const std::vector<float> out = Render({Voice(clip, gain, spatial)}, clip.frequency(), clip.samples());
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    return {Loudness::Momentary(out.data(), clip.samples(), 2, clip.frequency()), peak};
}

float Median(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? Loudness::kSilence : v[v.size() / 2];
}

// Within this many LU of the mix's target, each class's median sound; the classes are then
// within twice that of each other.
constexpr float kBand = 2.0f;
// No sound of the shared classes louder than the target by more than this.
constexpr float kOver = 0.5f;

TEST(MixLoudnessTest, EveryClassPlaysAtOneLoudnessAndNothingClips) {
    std::map<Class, std::vector<float>> byClass;
    for (const std::string& name : SoundLibrary::Names()) {
        const AudioClip clip = SoundLibrary::Get(name);
        ASSERT_TRUE(clip) << name;
        const Class c = ClassOf(name);
        const Heard h = Measure(clip, PlayedGain(name), c != Class::Music);
        std::printf("[ mix ] %-8s %-21s %6.1f LUFS  peak %.2f\n", Name(c), name.c_str(), h.loudness, h.peak);
        EXPECT_LE(h.peak, 1.0f) << name << " clips";
        if (c == Class::Foley) {
            EXPECT_LE(h.loudness, SoundLibrary::kMixLoudness + kOver) << name << " is foley, at most at the mix";
            continue;
        }
        EXPECT_LE(h.loudness, SoundLibrary::kMixLoudness + kOver) << name << " stands out of the mix";
        byClass[c].push_back(h.loudness);
    }
    // The caller's lines of every mission, as the phone call plays them (2D, full volume).
    for (const auto& m : MissionContent::Missions())
        for (const std::string& line : m.lines) {
            const AudioClip clip = SpeechSynth::Speak(line, MissionContent::CallerVoice());
            const Heard h = Measure(clip, 1, false);
            EXPECT_LE(h.peak, 1.0f) << line;
            EXPECT_LE(h.loudness, SoundLibrary::kMixLoudness + kOver) << line;
            byClass[Class::Speech].push_back(h.loudness);
        }
    ASSERT_EQ(byClass.size(), 5u);
    for (const auto& [c, levels] : byClass) {
        const float median = Median(levels);
        std::printf("[ mix ] class %-8s median %6.1f LUFS over %zu sounds (%.1f .. %.1f)\n", Name(c), median,
                    levels.size(), *std::min_element(levels.begin(), levels.end()),
                    *std::max_element(levels.begin(), levels.end()));
        EXPECT_NEAR(median, SoundLibrary::kMixLoudness, kBand) << Name(c);
    }
}

// A loud moment in the street: the music, a siren and a car going by, the caller talking, a
// rifle shot and an explosion, all starting at once. Their sum runs past full scale; the mix
// rounds it off under.
TEST(MixLoudnessTest, ABusyMomentStaysUnderFullScale) {
    std::vector<AudioVoice> voices;
    for (const char* name : {"music", "siren", "engine_car", "shot_rifle", "explosion"}) {
        const AudioClip c = SoundLibrary::Get(name);
        voices.push_back(Voice(c, 1, c.channels() == 1));
    }
    voices.push_back(Voice(SpeechSynth::Speak(MissionContent::Missions()[0].lines[0], MissionContent::CallerVoice()),
                           1, false));
    constexpr int kRate = 44100, kFrames = kRate * 3;
    float sum = 0, peak = 0;
    std::vector<float> summed(size_t(kFrames) * 2, 0.0f);
    for (AudioVoice& v : voices) {
        ASSERT_TRUE(v.clip);
        v.advance = double(kFrames) * v.clip.frequency() / kRate;
        const std::vector<float> alone = Render({v}, kRate, kFrames);
        for (size_t i = 0; i < alone.size(); ++i) summed[i] += alone[i];
    }
    for (float x : summed) sum = std::max(sum, std::fabs(x));
    for (float x : Render(voices, kRate, kFrames)) peak = std::max(peak, std::fabs(x));
    std::printf("[ mix ] busy moment: the sounds add up to %.2f, the mix peaks at %.2f\n", sum, peak);
    EXPECT_GT(sum, 1.0f) << "not a busy enough moment to show anything";
    EXPECT_LT(peak, 1.0f);
}

}  // namespace
}  // namespace nh
