#include "engine/audio/SpeechSynth.hpp"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/audio/Loudness.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/CacheFile.hpp"
#include "engine/prefs/DataFolder.hpp"

namespace nh {

namespace {

// A mission line is a few sentences; anything longer than this in a cache file is damage.
constexpr uint32_t kMaxFrames = 22050u * 120u;
// Payload: sample rate (u32, little-endian), then mono 16-bit samples. The file layout has its
// own version (the synthesis version is part of each file's key and name).
constexpr CacheKind kKind{"speech cache", {'N', 'H', 'S', 'P', 'E', 'E', 'C', 'H'}, 2, 4 + uint64_t(kMaxFrames) * 2};

struct State {
    std::mutex mutex;
    std::unordered_map<uint64_t, AudioClip> memory;
    bool tried = false;
    bool ready = false;
    int rate = 22050;
    std::vector<int16_t>* collecting = nullptr;
    int syntheses = 0;
    int cacheReads = 0;
};
State& S() {
    static State s;
    return s;
}

uint64_t Fnv1a(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t KeyOf(std::string_view text, const SpeechVoice& voice) {
    std::string k = "v";
    for (const std::string& part : {std::to_string(SpeechSynth::kVersion), voice.name,
                                    std::to_string(voice.wordsPerMinute), std::to_string(voice.pitch)})
        k.append(part).push_back('|');
    k.append(text);
    return Fnv1a(k.data(), k.size());
}

// The samples of a cache file, or an empty clip when it is missing, foreign or damaged (then removed).
AudioClip ReadCache(const std::filesystem::path& path, uint64_t key, const std::string& name) {
    std::vector<unsigned char> bytes;
    auto check = [](std::span<const unsigned char> p) -> std::string {
        if (p.size() < 4 || (p.size() - 4) % 2 != 0) return "odd sample data";
        const uint32_t rate = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        if (rate < 8000 || rate > 96000) return "bad sample rate";
        return {};
    };
    if (CacheFile::Read(path, kKind, key, bytes, check) != CacheFile::Result::Loaded) return {};
    const int rate = int(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    const size_t frames = (bytes.size() - 4) / 2;
    std::vector<int16_t> pcm(frames);
    for (size_t i = 0; i < frames; ++i)
        pcm[i] = int16_t(uint16_t(bytes[4 + 2 * i]) | uint16_t(bytes[4 + 2 * i + 1] << 8));
    return AudioClip::FromPcm16(name, 1, rate, std::move(pcm));
}

void WriteCache(const std::filesystem::path& path, uint64_t key, int rate, const std::vector<int16_t>& pcm) {
    if (pcm.size() > kMaxFrames) return;  // would be refused on reading
    std::vector<unsigned char> bytes(4 + pcm.size() * 2);
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = uint8_t(uint32_t(rate) >> (8 * i));
    for (size_t i = 0; i < pcm.size(); ++i) {
        bytes[4 + 2 * i] = uint8_t(uint16_t(pcm[i]));
        bytes[4 + 2 * i + 1] = uint8_t(uint16_t(pcm[i]) >> 8);
    }
    CacheFile::Write(path, kKind, key, bytes);
}

int OnSamples(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && S().collecting) S().collecting->insert(S().collecting->end(), wav, wav + count);
    return 0;  // go on
}

bool EnsureEngine() {
    State& s = S();
    if (s.tried) return s.ready;
    s.tried = true;
    // Without DONT_EXIT eSpeak NG ends the process when its data is missing.
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) return false;
    espeak_SetSynthCallback(&OnSamples);
    s.rate = rate;
    s.ready = true;
    return true;
}

// The samples of `text`, or empty when eSpeak NG could not speak it; `why` says why.
std::vector<int16_t> Synthesise(std::string_view text, const SpeechVoice& voice, std::string& why) {
    State& s = S();
    if (!EnsureEngine()) {
        why = "eSpeak NG did not start (is espeak-ng-data installed?)";
        return {};
    }
    if (espeak_SetVoiceByName(voice.name.c_str()) != EE_OK) {
        why = "eSpeak NG has no voice '" + voice.name + "'";
        return {};
    }
    espeak_SetParameter(espeakRATE, std::clamp(voice.wordsPerMinute, 80, 450), 0);
    espeak_SetParameter(espeakPITCH, std::clamp(voice.pitch, 0, 99), 0);
    espeak_SetParameter(espeakVOLUME, 100, 0);
    std::vector<int16_t> pcm;
    s.collecting = &pcm;
    std::string line(text);
    espeak_ERROR err = espeak_Synth(line.c_str(), line.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    s.collecting = nullptr;
    if (err != EE_OK || pcm.empty()) {
        why = "eSpeak NG could not speak the line";
        return {};
    }
    return pcm;
}

// A line at the mix's loudness, as the synthesised sounds are: eSpeak NG's lines vary by a few
// LU with their words. Raised no further than its peak allows.
void Level(std::vector<int16_t>& pcm, int rate) {
    std::vector<float> f(pcm.size());
    float peak = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        f[i] = float(pcm[i]) / 32768.0f;
        peak = std::max(peak, std::fabs(f[i]));
    }
    const float heard = Loudness::Momentary(f.data(), int(f.size()), 1, rate);
    if (heard <= Loudness::kSilence || peak <= 0) return;
    const float gain = std::min(Loudness::GainFor(heard, Loudness::kMixTarget), 0.98f / peak);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(std::clamp(std::lround(f[i] * gain * 32768.0f), -32768L, 32767L));
}

}  // namespace

float SpeechSynth::FallbackLength(std::string_view text) {
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return std::max(1.5f, float(words) / 2.5f);
}

std::filesystem::path SpeechSynth::CachePath(std::string_view text, const SpeechVoice& voice) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.pcm", static_cast<unsigned long long>(KeyOf(text, voice)));
    return DataFolder::Get() / "speech" / name;
}

AudioClip SpeechSynth::Speak(std::string_view text, const SpeechVoice& voice) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    const uint64_t key = KeyOf(text, voice);
    if (auto it = s.memory.find(key); it != s.memory.end()) return it->second;

    const std::string clipName = "speech: " + std::string(text.substr(0, 40));
    const std::filesystem::path path = CachePath(text, voice);
    AudioClip clip = ReadCache(path, key, clipName);
    if (clip) {
        ++s.cacheReads;
    } else {
        std::string why;
        std::vector<int16_t> pcm = Synthesise(text, voice, why);
        if (pcm.empty()) {
            Log::WarningOnce("speech-unavailable", "speech: ", why, "; spoken lines play as silence");
            // Not written to the cache: real speech replaces it once eSpeak NG works.
            clip = AudioClip::Silent(clipName, FallbackLength(text), s.rate);
        } else {
            ++s.syntheses;
            Level(pcm, s.rate);
            WriteCache(path, key, s.rate, pcm);
            clip = AudioClip::FromPcm16(clipName, 1, s.rate, std::move(pcm));
        }
    }
    s.memory[key] = clip;
    return clip;
}

void SpeechSynth::ClearMemoryCache() {
    std::lock_guard lock(S().mutex);
    S().memory.clear();
}

int SpeechSynth::synthesisCount() {
    std::lock_guard lock(S().mutex);
    return S().syntheses;
}

int SpeechSynth::cacheReadCount() {
    std::lock_guard lock(S().mutex);
    return S().cacheReads;
}

}  // namespace nh
