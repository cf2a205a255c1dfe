#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace nh {

// Every synthesised sound of the game by name ("shot_pistol", "explosion", "music", ...).
// A sound is made the first time it is asked for and kept for the rest of the run, and in the
// data folder for the next runs (made again when damaged or when the synthesis changed); all
// come out the same on every machine.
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
    // The source volume (0..1) that brings a loop to the mix's common loudness: a dense wail
    // and a thin idle sit at one level instead of each being as loud as its peak allows.
    static float MixVolume(std::string_view name);
    // RMS (0..1) the loops are levelled to.
    static constexpr float kLoopRms = 0.12f;
};

}  // namespace nh
