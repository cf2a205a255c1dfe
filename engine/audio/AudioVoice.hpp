#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioGroup.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

// One sound being played, as the backends and the mixer see it this frame.
struct AudioVoice {
    uint32_t id = 0;  // stable while the sound lasts
    AudioClip clip;
    AudioGroup group = AudioGroup::Effects;
    // Sample frames into the clip where this frame's audio starts.
    double position = 0;
    // Sample frames the clip moves on during this frame (0 while it stands still).
    double advance = 0;
    // Final loudness: volume, group volume, mute and distance, 0 to 1.
    float gain = 1;
    // Playback rate at which the clip runs while it runs (source pitch).
    float pitch = 1;
    // Where it comes from, in listener space (x right, y up, z ahead); unit length.
    Vector3 direction{0, 0, 1};
    // 0 = plain stereo, 1 = fully placed at `direction`.
    float spatialBlend = 0;
    bool loop = false;
    // False while paused or while its clock stands still (time scale 0, pitch 0).
    bool running = true;
    // Within the voice limit; the others are tracked but not heard.
    bool audible = true;
};

}  // namespace nh
