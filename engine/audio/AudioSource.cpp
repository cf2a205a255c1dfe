/*
 * Turns a source's calls into operations on the audio system's voice list, using its own address
 * as the key. The source keeps no playback state: position and pause belong to the voices, so time
 * and isPlaying look them up on each call. Starting a sound needs an enabled, active source;
 * stopping, pausing and querying do nothing or give zero when the system is absent.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace nh {

namespace {
// Lets calls made during shutdown, such as from the destructor, find no system instead of failing.
AudioSystem* Existing() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<AudioSystem>() : nullptr;
}
}  // namespace

AudioSource::~AudioSource() {
    if (AudioSystem* s = Existing()) s->StopVoices(this, true);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::WarningOnce("audio-play-disabled", "audio: cannot play '", clip.name(), "' on the disabled audio source of '",
                         name(), "'");
        return;
    }
    AudioSystem& s = Engine::Get().System<AudioSystem>();
    // Removing the old main voice first keeps at most one per source, which MainVoice relies on.
    // With no clip set, Play therefore only stops the main one.
    s.StopVoices(this, false);
    s.StartVoice(this, clip, 1.0f, false);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (!c) return;
    if (!isActiveAndEnabled()) {
        Log::WarningOnce("audio-play-disabled", "audio: cannot play '", c.name(), "' on the disabled audio source of '",
                         name(), "'");
        return;
    }
    Engine::Get().System<AudioSystem>().StartVoice(this, c, volumeScale, true);
}

void AudioSource::Stop() {
    if (AudioSystem* s = Existing()) s->StopVoices(this, true);
}

void AudioSource::Pause() {
    if (AudioSystem* s = Existing()) s->PauseVoices(this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* s = Existing()) s->PauseVoices(this, false);
}

bool AudioSource::isPlaying() const {
    AudioSystem* s = Existing();
    return s && s->IsPlaying(this);
}

float AudioSource::time() const {
    AudioSystem* s = Existing();
    const auto* v = s ? s->MainVoice(this) : nullptr;
    // Uses the voice's own clip, since the field may have been changed after Play.
    return v ? float(v->position / v->clip.frequency()) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    AudioSystem* s = Existing();
    if (auto* v = s ? s->MainVoice(this) : nullptr)
        v->position = std::clamp(double(seconds) * v->clip.frequency(), 0.0, double(v->clip.samples()));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace nh
