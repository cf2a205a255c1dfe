#include "content/sounds/SoundLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "content/sounds/EffectSynth.hpp"
#include "content/sounds/LoopSynth.hpp"
#include "content/sounds/MusicSynth.hpp"
#include "content/sounds/SoundTools.hpp"
#include "engine/core/Log.hpp"

namespace nh {

namespace {

using Recipe = std::function<std::vector<float>()>;
struct Entry {
    const char* name;
    Recipe make;
    int channels = 1;
};

const std::vector<Entry>& Recipes() {
    using G = EffectSynth::Gun;
    using S = EffectSynth::Surface;
    using V = LoopSynth::Vehicle;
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
    std::mutex mutex;
    std::map<std::string, AudioClip, std::less<>> clips;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

}  // namespace

AudioClip SoundLibrary::Synthesize(std::string_view name) {
    for (const Entry& e : Recipes())
        if (name == e.name) return SoundTools::ToClip(e.name, e.make(), e.channels);
    Log::WarningOnce(std::string("sound-unknown-") + std::string(name), "sounds: there is no sound named '", name, "'");
    return {};
}

AudioClip SoundLibrary::Get(std::string_view name) {
    Cache& c = TheCache();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.clips.find(name); it != c.clips.end()) return it->second;
    }
    AudioClip clip = Synthesize(name);
    if (!clip) return clip;
    std::lock_guard lock(c.mutex);
    // Another thread may have made it meanwhile; keep the first so handles stay equal.
    return c.clips.emplace(std::string(name), clip).first->second;
}

float SoundLibrary::MixVolume(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, float, std::less<>> levels;
    {
        std::lock_guard lock(mutex);
        if (auto it = levels.find(name); it != levels.end()) return it->second;
    }
    const AudioClip clip = Get(name);
    double sum = 0;
    const int n = clip ? clip.samples() : 0;
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < clip.channels(); ++ch) sum += double(clip.Sample(i, ch)) * clip.Sample(i, ch);
    const float rms = n > 0 ? float(std::sqrt(sum / (double(n) * clip.channels()))) : 0.0f;
    // Never louder than the clip itself: a quiet clip is not pushed into clipping.
    const float v = rms > 1e-4f ? std::min(1.0f, kLoopRms / rms) : 1.0f;
    std::lock_guard lock(mutex);
    return levels.emplace(std::string(name), v).first->second;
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
    if (weaponIndex < 0 || weaponIndex > 4) return {};
    return guns[weaponIndex];
}

}  // namespace nh
