/*
 * Hands out sound clips by name, taking each from the cheapest place that has it: the map in
 * memory, then a file in the data folder, then synthesis. Recipes() is the one table behind both
 * synthesis and Names(), so a sound added there is known to both. A freshly made clip is levelled,
 * written to its file and put in the map. The file's key depends on the synthesis digest, the
 * loudness version, the target loudness and the name, so a file made under other settings is not
 * taken for a current one.
 */
#include "content/sounds/SoundLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

#include "content/sounds/EffectSynth.hpp"
#include "content/sounds/LoopSynth.hpp"
#include "content/sounds/MusicSynth.hpp"
#include "content/sounds/SoundTools.hpp"
#include "engine/audio/Loudness.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/CacheFile.hpp"
#include "engine/prefs/DataFolder.hpp"

namespace nh {

namespace {

using Recipe = std::function<std::vector<float>()>;
struct Entry {
    // The name is the lookup key, part of the cache file's name and the name given to the clip, so
    // two entries must not share one.
    const char* name;
    Recipe make;
    // Samples per frame in what `make` returns, interleaved; it must match the recipe, since both
    // the loudness measurement and the clip rely on it.
    int channels = 1;
};

const std::vector<Entry>& Recipes() {
    using G = EffectSynth::Gun;
    using S = EffectSynth::Surface;
    using V = LoopSynth::Vehicle;
    // Built on the first call and shared from then on. The order here is the order Names()
    // reports.
    static const std::vector<Entry> recipes = {
        {"shot_pistol", [] { return EffectSynth::Shot(G::Pistol); }},
        {"shot_smg", [] { return EffectSynth::Shot(G::SubMachineGun); }},
        {"shot_rifle", [] { return EffectSynth::Shot(G::AssaultRifle); }},
        {"shot_minigun", [] { return EffectSynth::Shot(G::Minigun); }},
        {"shot_rocket_launcher", [] { return EffectSynth::Shot(G::RocketLauncher); }},
        {"rocket_launch", [] { return EffectSynth::RocketLaunch(); }},
        {"explosion", [] { return EffectSynth::Explosion(); }},
        {"punch_hit", [] { return EffectSynth::PunchHit(); }},
        {"kick_hit", [] { return EffectSynth::KickHit(); }},
        {"punch_swing", [] { return EffectSynth::Swing(false); }},
        {"kick_swing", [] { return EffectSynth::Swing(true); }},
        {"footstep_1", [] { return EffectSynth::Footstep(1); }},
        {"footstep_2", [] { return EffectSynth::Footstep(2); }},
        {"footstep_3", [] { return EffectSynth::Footstep(3); }},
        {"footstep_4", [] { return EffectSynth::Footstep(4); }},
        {"scream", [] { return EffectSynth::Scream(); }},
        {"death", [] { return EffectSynth::Death(); }},
        {"click", [] { return EffectSynth::Click(); }},
        {"phone_ring", [] { return LoopSynth::PhoneRing(); }},
        {"engine_car", [] { return LoopSynth::Engine(V::Car); }},
        {"engine_bike", [] { return LoopSynth::Engine(V::Bike); }},
        {"engine_helicopter", [] { return LoopSynth::Engine(V::Helicopter); }},
        {"engine_tank", [] { return LoopSynth::Engine(V::Tank); }},
        {"siren", [] { return LoopSynth::Siren(); }},
        {"impact_dirt", [] { return EffectSynth::Impact(S::Dirt); }},
        {"impact_wood", [] { return EffectSynth::Impact(S::Wood); }},
        {"impact_metal", [] { return EffectSynth::Impact(S::Metal); }},
        {"impact_concrete", [] { return EffectSynth::Impact(S::Concrete); }},
        {"cash", [] { return EffectSynth::Cash(); }},
        {"music", [] { return MusicSynth::BackgroundLoop(); }, 2},
    };
    return recipes;
}

struct Cache {
    // Guards `clips`; hold it for every lookup, insertion or clearing.
    std::mutex mutex;
    // std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, AudioClip, std::less<>> clips;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

}  // namespace

AudioClip SoundLibrary::Synthesize(std::string_view name) {
    for (const Entry& e : Recipes())
        if (name == e.name) {
            std::vector<float> samples = e.make();
            // Brought down to the mix's loudness; quieter sounds (steps, ticks) keep their own.
            const int frames = int(samples.size()) / e.channels;
            // Counts frames, not samples: 88200 stereo samples are 44100 frames, one second at
            // kRate.
            const float heard = Loudness::Momentary(samples.data(), frames, e.channels, SoundTools::kRate);
            if (heard > kMixLoudness) {
                // One gain for the whole buffer keeps the sound's shape and the balance between
                // its channels.
                const float gain = Loudness::GainFor(heard, kMixLoudness);
                for (float& x : samples) x *= gain;
            }
            return SoundTools::ToClip(e.name, std::move(samples), e.channels);
        }
    Log::WarningOnce(std::string("sound-unknown-") + std::string(name), "sounds: there is no sound named '", name, "'");
    return {};
}

namespace {

// Made sounds are kept in the data folder like the spoken lines: synthesising the music and
// effects again took most of a start. The key holds a digest of the synthesis sources, so a
// changed synthesis makes them again.
constexpr CacheKind kSoundKind{"sound cache", {'N', 'H', 'S', 'O', 'U', 'N', 'D', '1'}, 1, 64ull << 20};

// Joins the four ingredients with '|' and hashes the text byte by byte; the multiplication wraps
// at 64 bits by design. Going through unsigned char keeps bytes above 127 from being sign-extended
// and giving another key where char is signed.
uint64_t SoundKey(std::string_view name) {
    std::string k = std::string(NH_SOUND_SYNTH_DIGEST) + "|" + std::to_string(Loudness::kVersion) + "|" +
                    std::to_string(SoundLibrary::kMixLoudness) + "|" + std::string(name);
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : k) h = (h ^ ch) * 1099511628211ull;
    return h;
}

std::filesystem::path SoundPath(std::string_view name) { return DataFolder::Get() / "sounds" / (std::string(name) + ".snd"); }

// Reads the low byte first whatever the host's byte order, matching the header WriteSound lays
// out.
uint32_t U32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

AudioClip ReadSound(std::string_view name) {
    // Returns the reason for refusing a payload, or an empty string to accept it. The payload is
    // channels and rate, four bytes each, then the float samples.
    auto check = [](std::span<const unsigned char> p) -> std::string {
        if (p.size() < 8 || (p.size() - 8) % 4 != 0) return "odd sample data";
        const uint32_t channels = U32(p.data()), rate = U32(p.data() + 4);
        if (channels < 1 || channels > 2) return "bad channel count";
        if (rate < 8000 || rate > 96000) return "bad sample rate";
        // A 32-byte payload holds (32 - 8) / 4 = 6 samples, three whole stereo frames; with 28
        // bytes there are 5, and stereo is refused.
        if ((p.size() - 8) / 4 % channels != 0) return "a partial sample frame";
        return {};
    };
    // Read straight into the samples, the 8-byte header in the first two floats: the music alone is
    // megabytes, and a second buffer and a copy of it were a good part of a warm start.
    std::vector<float> samples;
    auto place = [&samples](size_t n) -> unsigned char* {
        // The vector holds whole floats, so a size that is not a multiple of four cannot be
        // placed. A 32-byte payload resizes it to 8 floats, two of them header.
        if (n < 8 || n % 4 != 0) return nullptr;
        samples.resize(n / 4);
        return reinterpret_cast<unsigned char*>(samples.data());
    };
    // Anything but a clean load gives an empty clip, which makes Get() synthesise the sound again.
    if (CacheFile::ReadInto(SoundPath(name), kSoundKind, SoundKey(name), place, check) != CacheFile::Result::Loaded)
        return {};
    unsigned char head[8];
    // The header has to be copied out before the erase below shifts the samples over it.
    std::memcpy(head, samples.data(), 8);
    samples.erase(samples.begin(), samples.begin() + 2);  // little-endian floats, as written
    return AudioClip::FromFloat(std::string(name), int(U32(head)), int(U32(head + 4)), std::move(samples));
}

void WriteSound(std::string_view name, const AudioClip& clip) {
    // The file format has room for float samples only, so other clips are not stored.
    if (!clip.isFloat()) return;
    std::span<const float> f = clip.floatData();
    std::vector<unsigned char> bytes(8 + f.size() * 4);
    // Channels go in bytes 0 to 3 and rate in 4 to 7, low byte first: 44100 is 0xAC44 and becomes
    // 44 AC 00 00.
    for (int i = 0; i < 4; ++i) {
        bytes[size_t(i)] = uint8_t(uint32_t(clip.channels()) >> (8 * i));
        bytes[size_t(4 + i)] = uint8_t(uint32_t(clip.frequency()) >> (8 * i));
    }
    std::memcpy(bytes.data() + 8, f.data(), f.size() * 4);
    CacheFile::Write(SoundPath(name), kSoundKind, SoundKey(name), bytes);
}

}  // namespace

// The lock is not held while a sound is read or made, so a slow one such as the music does not
// hold up threads asking for others. The price is that two threads may make the same sound at
// once, which the insertion at the end settles.
AudioClip SoundLibrary::Get(std::string_view name) {
    Cache& c = TheCache();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.clips.find(name); it != c.clips.end()) return it->second;
    }
    AudioClip clip = ReadSound(name);
    if (!clip) {
        clip = Synthesize(name);
        if (clip) WriteSound(name, clip);
    }
    // A failure is not remembered, so asking again for an unknown name goes through the file and
    // the recipes again.
    if (!clip) return clip;
    std::lock_guard lock(c.mutex);
    // Another thread may have made it meanwhile; keep the first so handles stay equal.
    return c.clips.emplace(std::string(name), clip).first->second;
}

// The next Get() of each sound goes back to its file, or to synthesis if that cannot be used.
void SoundLibrary::ForgetLoaded() {
    std::lock_guard lock(TheCache().mutex);
    TheCache().clips.clear();
}

const std::vector<std::string>& SoundLibrary::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Entry& e : Recipes()) v.emplace_back(e.name);
        return v;
    }();
    return names;
}

std::string_view SoundLibrary::GunShotName(int weaponIndex) {
    static const char* guns[] = {"shot_pistol", "shot_smg", "shot_rifle", "shot_minigun", "shot_rocket_launcher"};
    // The limit is the last index of `guns`, so the two must change together. Other indexes give
    // an empty name.
    if (weaponIndex < 0 || weaponIndex > 4) return {};
    return guns[weaponIndex];
}

}  // namespace nh
