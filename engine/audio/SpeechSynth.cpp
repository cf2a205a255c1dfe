#include "engine/audio/SpeechSynth.hpp"

#include <espeak-ng/speak_lib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

// Little-endian fields, as both the cache files and WAV streams store them.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int Le16(const unsigned char* p) { return p[0] | p[1] << 8; }
std::vector<int16_t> Pcm16(const unsigned char* p, size_t frames) {
    std::vector<int16_t> pcm(frames);
    for (size_t i = 0; i < frames; ++i) pcm[i] = int16_t(uint16_t(Le16(p + 2 * i)));
    return pcm;
}

// The samples of a cache file, or an empty clip when it is missing, foreign or damaged (then removed).
AudioClip ReadCache(const std::filesystem::path& path, uint64_t key, const std::string& name) {
    std::vector<unsigned char> bytes;
    auto check = [](std::span<const unsigned char> p) -> std::string {
        if (p.size() < 4 || (p.size() - 4) % 2 != 0) return "odd sample data";
        const uint32_t rate = Le32(p.data());
        if (rate < 8000 || rate > 96000) return "bad sample rate";
        return {};
    };
    if (CacheFile::Read(path, kKind, key, bytes, check) != CacheFile::Result::Loaded) return {};
    const int rate = int(Le32(bytes.data()));
    return AudioClip::FromPcm16(name, 1, rate, Pcm16(bytes.data() + 4, (bytes.size() - 4) / 2));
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

// The line spoken by the eSpeak NG library in this process. The library carries state from
// one line to the next, so this is only the fallback when the command is missing.
std::vector<int16_t> SynthesiseInProcess(std::string_view text, const SpeechVoice& voice, int& rate, std::string& why) {
    State& s = S();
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
    rate = s.rate;
    return pcm;
}

// Mono 16-bit samples of the WAV stream `espeak-ng --stdout` writes (its sizes are left open).
bool ParseWav(const std::string& text, int& rate, std::vector<int16_t>& pcm) {
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    if (n < 12 || text.compare(0, 4, "RIFF") != 0 || text.compare(8, 4, "WAVE") != 0) return false;
    bool format = false;
    for (size_t at = 12; at + 8 <= n;) {
        const std::string id = text.substr(at, 4);
        const size_t size = Le32(b + at + 4);
        at += 8;
        if (id == "fmt ") {
            if (size < 16 || at + 16 > n) return false;
            rate = int(Le32(b + at + 4));
            if (Le16(b + at + 2) != 1 || Le16(b + at + 14) != 16 || rate < 8000 || rate > 96000) return false;
            format = true;
        } else if (id == "data") {
            if (!format) return false;
            pcm = Pcm16(b + at, std::min<size_t>((n - at) / 2, kMaxFrames));
            return true;
        }
        if (size > n - at) return false;
        at += size + (size & 1);
    }
    return false;
}

enum class Spawned { Spoken, Missing, Failed };

// The line spoken by a fresh `espeak-ng` process: its samples depend on the line alone, so a
// line made now matches the one another run left in the cache (and a call's timing, which
// follows its lines, replays the same). The text is an argument after `--`, never a shell.
Spawned SynthesiseInChild(std::string_view text, const SpeechVoice& voice, int& rate, std::vector<int16_t>& pcm,
                          std::string& why) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return Spawned::Missing;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string wpm = std::to_string(std::clamp(voice.wordsPerMinute, 80, 450));
    const std::string pitch = std::to_string(std::clamp(voice.pitch, 0, 99));
    const std::string line(text);
    const char* argv[] = {"espeak-ng", "--stdout", "-v", voice.name.c_str(), "-s", wpm.c_str(), "-p", pitch.c_str(),
                          "-a",        "100",      "--", line.c_str(),       nullptr};
    pid_t pid = -1;
    const int err = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (err != 0) {
        ::close(out[0]);
        return Spawned::Missing;
    }
    std::string bytes;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n > 0) {
            // More than any line could need: stop reading, the process is ended below.
            if (bytes.size() + size_t(n) > 64 + size_t(kMaxFrames) * 2) {
                ::kill(pid, SIGKILL);
                break;
            }
            bytes.append(buf, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // posix_spawnp reports a missing command as the child's exit status 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return Spawned::Missing;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "eSpeak NG could not speak the line (voice '" + voice.name + "')";
        return Spawned::Failed;
    }
    if (!ParseWav(bytes, rate, pcm) || pcm.empty()) {
        why = "eSpeak NG gave no samples for the line";
        pcm.clear();
        return Spawned::Failed;
    }
    return Spawned::Spoken;
}

// The samples of `text` and their rate, or empty when eSpeak NG could not speak it; `why` says why.
std::vector<int16_t> Synthesise(std::string_view text, const SpeechVoice& voice, int& rate, std::string& why) {
    // The voice is checked here, by name only: the command would fall back to a language that
    // merely starts like the name.
    if (!EnsureEngine()) {
        why = "eSpeak NG did not start (is espeak-ng-data installed?)";
        return {};
    }
    if (espeak_SetVoiceByName(voice.name.c_str()) != EE_OK) {
        why = "eSpeak NG has no voice '" + voice.name + "'";
        return {};
    }
    std::vector<int16_t> pcm;
    switch (SynthesiseInChild(text, voice, rate, pcm, why)) {
        case Spawned::Spoken: return pcm;
        case Spawned::Failed: return {};
        case Spawned::Missing: break;
    }
    Log::WarningOnce("speech-command", "speech: no espeak-ng command; lines are spoken in process and may vary ",
                     "by a few samples with what was spoken before");
    return SynthesiseInProcess(text, voice, rate, why);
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
        int rate = s.rate;
        std::vector<int16_t> pcm = Synthesise(text, voice, rate, why);
        if (pcm.empty()) {
            Log::WarningOnce("speech-unavailable", "speech: ", why, "; spoken lines play as silence");
            // Not written to the cache: real speech replaces it once eSpeak NG works.
            clip = AudioClip::Silent(clipName, FallbackLength(text), s.rate);
        } else {
            ++s.syntheses;
            Level(pcm, rate);
            WriteCache(path, key, rate, pcm);
            clip = AudioClip::FromPcm16(clipName, 1, rate, std::move(pcm));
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
