#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/Loudness.hpp"

namespace nh {

// Every synthesised sound of the game by name ("shot_pistol", "explosion", "music", ...).
// A sound is made the first time it is asked for and kept for the rest of the run, and in the
// data folder for the next runs (made again when damaged or when the synthesis changed); all
// come out the same on every machine. Each is levelled to the mix (kMixLoudness) as it is made.
class SoundLibrary {
public:
    // The clip, or none (with one log line) for an unknown name.
    static AudioClip Get(std::string_view name);
    static const std::vector<std::string>& Names();
    // Makes a sound afresh, bypassing the cache; for tests and tools.
    static AudioClip Synthesize(std::string_view name);
    // Drops the sounds held in memory (the data folder's copies stay); for tests.
    static void ForgetLoaded();
    // The names of the gun sounds by weapon index (0 pistol .. 4 rocket launcher).
    static std::string_view GunShotName(int weaponIndex);
    // The loudness (Loudness::Momentary, LUFS) every sound is made at or under, so that at full
    // volume effects, engines, the siren and the music sit at one level with the spoken lines:
    // a dense wail and a gunshot no longer play as loud as their peaks allow. Steps, swings and
    // clicks are quieter and keep their own level.
    static constexpr float kMixLoudness = Loudness::kMixTarget;
};

}  // namespace nh
