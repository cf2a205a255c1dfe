#pragma once
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioGroup.hpp"
#include "engine/core/Behaviour.hpp"

namespace nh {

// Plays clips from its object. One main clip (Play) plus any number of one-shots
// (PlayOneShot) that overlap it. Settings are read every frame, so changing a field
// affects what is already playing. Playback follows game time (it stands still at time
// scale 0) except for the Music group and sources with `ignoreTimeScale`.
class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    AudioClip clip;
    AudioGroup group = AudioGroup::Effects;
    // Silent while set; the sound keeps running underneath.
    bool mute = false;
    // 0 to 1.
    float volume = 1.0f;
    // Playback rate: 2 plays twice as fast and an octave higher; 0 to 3, 0 holds the sound.
    float pitch = 1.0f;
    bool loop = false;
    // Plays `clip` whenever the source becomes enabled and active.
    bool playOnAwake = true;
    // 0 = heard the same everywhere (2D), 1 = placed at the object (3D).
    float spatialBlend = 0.0f;
    // Metres: full loudness up to minDistance, then falling as minDistance/distance until maxDistance.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // 0 (most important) to 256; when voices run short, the least important give way.
    int priority = 128;
    // Runs on real time, like music (for sounds of menus shown while the game is paused).
    bool ignoreTimeScale = false;

    // Starts `clip` from the beginning, replacing the main clip (one-shots go on).
    void Play();
    // Plays `c` once over whatever is playing; `volumeScale` multiplies `volume`.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1.0f);
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // The main clip or a one-shot is sounding (not paused).
    bool isPlaying() const;
    // Seconds into the main clip.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nh
