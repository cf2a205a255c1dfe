#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace nh {

// Helpers shared by the sound recipes; buffers are mono float at kRate unless said.
class SoundTools {
public:
    static constexpr int kRate = 44100;
    static constexpr float kPi = 3.14159265358979f;

    static std::vector<float> Buffer(float seconds) { return std::vector<float>(Frames(seconds), 0.0f); }
    static size_t Frames(float seconds) { return size_t(seconds * kRate + 0.5f); }
    static float MidiToHz(float note);

    // Band-limited oscillators; `phase` in cycles (0..1), `dt` = frequency / rate.
    static float Saw(float phase, float dt);
    static float Square(float phase, float dt);

    // Scales so the loudest sample is `peak`.
    static void Normalize(std::vector<float>& b, float peak = 0.95f);
    static void FadeOut(std::vector<float>& b, float seconds);
    static void SoftClip(std::vector<float>& b, float drive);
    // Adds a reverb tail of `wet` level; `size` and `feedback` as Reverb.
    static void AddReverb(std::vector<float>& b, float wet, float size, float feedback, float damping);
    // Echoes off walls: delayed, darker copies.
    static void AddEchoes(std::vector<float>& b, std::initializer_list<std::pair<float, float>> delaysAndLevels,
                          float lowPassHz);
    // Loops are rendered twice round from inputs that repeat every loopFrames (noise read
    // from a table of that length): once the filters have settled in the first lap, the
    // second is exactly periodic and so loops without a seam. Keeps that second lap.
    static void KeepLastLap(std::vector<float>& b, size_t loopFrames);
    // White noise that repeats every `frames` samples.
    static std::vector<float> NoiseTable(uint32_t seed, size_t frames);
    // For interleaved buffers of `channels`: what rings on past the loop is added to its start.
    static void WrapTail(std::vector<float>& b, size_t loopFrames, int channels);

    static AudioClip ToClip(const std::string& name, std::vector<float> b, int channels = 1);
};

}  // namespace nh
