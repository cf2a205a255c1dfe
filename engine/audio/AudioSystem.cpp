/*
 * Keeps the list of playing voices and moves it forward once a frame. Sources add, pause and
 * remove voices between frames; OnFrameEnd then turns each voice and its source's current settings
 * into an AudioVoice, ranks them to choose which are heard, passes the list to the backend and,
 * while recording, to the mixer, and last advances the positions and drops finished voices. Clip
 * positions are kept here, so sounds also run and end with a silent backend. During that pass
 * voices_ and frame_ share indices, so neither may be reordered until the positions have moved.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/OpenAlAudioBackend.hpp"
#include "engine/audio/SilentAudioBackend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace nh {

namespace {
// Also turns NaN and infinity into 0, so a bad setting gives silence.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

AudioSystem::AudioSystem() {
    Engine* e = Engine::TryGet();
    // Headless runs never try a device here. The last setenv argument, 0, leaves a value already
    // in the environment alone.
    if (e && !e->headless()) {
        // OpenAL Soft prints its own errors to stderr; our one log line says it all.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        std::string error;
        if (auto al = OpenAlAudioBackend::Open(&error)) {
            Log::Info("audio: playing on ", al->name());
            backend_ = std::move(al);
            silent_ = false;
        } else {
            Log::WarningOnce("audio-no-device", "audio: ", error, "; the game runs without sound");
        }
    }
    // From here on backend_ is not null, which OnFrameEnd relies on; UseBackend ignores null for
    // the same reason.
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    LoadVolumes();
}

AudioSystem::~AudioSystem() {
    StopDump();
    voices_.clear();
    frame_.clear();
    backend_.reset();
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    silent_ = dynamic_cast<SilentAudioBackend*>(backend.get()) != nullptr;
    backend_ = std::move(backend);
}

std::string_view AudioSystem::VolumeKey(AudioGroup group) {
    switch (group) {
        case AudioGroup::Music: return "nh.audio.music";
        case AudioGroup::Speech: return "nh.audio.speech";
        case AudioGroup::Effects: break;
    }
    return "nh.audio.effects";
}

void AudioSystem::LoadVolumes() {
    for (int g = 0; g < kAudioGroupCount; ++g)
        volumes_[size_t(g)] = float(std::clamp(PlayerPrefs::GetInt(VolumeKey(AudioGroup(g)), 100), 0, 100)) / 100.0f;
}

float AudioSystem::Volume(AudioGroup group) const { return volumes_[size_t(group)]; }

void AudioSystem::SetVolume(AudioGroup group, float volume) {
    // Rounding to whole percent keeps the volume in use equal to what is reloaded later: 0.456 is
    // stored as 46 and used as 0.46.
    int stored = int(std::lround(Clamp01(volume) * 100.0f));
    volumes_[size_t(group)] = float(stored) / 100.0f;
    // Made lasting with the rest of the store when the app pauses or quits.
    PlayerPrefs::SetInt(VolumeKey(group), stored);
}

// ---- voices ----------------------------------------------------------------

uint32_t AudioSystem::StartVoice(AudioSource* source, const AudioClip& clip, float volumeScale, bool oneShot) {
    // Refusing empty clips here means the wrap by clip length in OnFrameEnd never has a zero
    // divisor. An id of 0 means nothing was started.
    if (!clip || clip.samples() == 0) return 0;
    if (oneShot) {
        // Rapid fire: the oldest copy of the same clip makes room.
        int same = 0;
        // The list size stands for none found yet. Copies are counted across all sources, as only
        // clip ids are compared.
        size_t oldest = voices_.size();
        for (size_t i = 0; i < voices_.size(); ++i) {
            if (!voices_[i].oneShot || voices_[i].clip.id() != clip.id()) continue;
            ++same;
            if (oldest == voices_.size() || voices_[i].seq < voices_[oldest].seq) oldest = i;
        }
        if (same >= kMaxSameClipOneShots) voices_.erase(voices_.begin() + std::ptrdiff_t(oldest));
    }
    if (int(voices_.size()) >= kMaxVoices) {
        // The least important, then oldest, sound gives way, unless it matters more than this one.
        size_t victim = 0;
        // A higher number is less important, so the search seeks the largest; a voice whose owner
        // is gone counts as 1 << 20, to go first.
        int victimPriority = -1;
        for (size_t i = 0; i < voices_.size(); ++i) {
            AudioSource* o = voices_[i].owner.get();
            int p = o ? o->priority : 1 << 20;
            if (p > victimPriority || (p == victimPriority && voices_[i].seq < voices_[victim].seq)) {
                victim = i;
                victimPriority = p;
            }
        }
        // With every voice at 128, a new sound of priority 200 is refused, while one of 128
        // replaces the oldest.
        if (victimPriority < source->priority) {
            Log::WarningOnce("audio-voices-full", "audio: more than ", kMaxVoices,
                             " sounds at once; the least important are dropped");
            return 0;
        }
        voices_.erase(voices_.begin() + std::ptrdiff_t(victim));
    }
    Voice v;
    v.id = nextVoiceId_++;
    // After wrapping round, skips 0, which means no voice.
    if (nextVoiceId_ == 0) nextVoiceId_ = 1;
    v.owner = source;
    v.ownerKey = source;
    v.clip = clip;
    // May exceed 1 to make up for a low source volume; the final gain is clamped in OnFrameEnd.
    v.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    v.oneShot = oneShot;
    v.seq = ++seq_;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

// Matches by address, so this also works from the source's destructor.
void AudioSystem::StopVoices(const AudioSource* source, bool oneShotsToo) {
    std::erase_if(voices_, [&](const Voice& v) { return v.ownerKey == source && (oneShotsToo || !v.oneShot); });
}

void AudioSystem::PauseVoices(const AudioSource* source, bool paused) {
    for (Voice& v : voices_)
        if (v.ownerKey == source) v.paused = paused;
}

bool AudioSystem::IsPlaying(const AudioSource* source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.ownerKey == source && !v.paused; });
}

AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource* source) {
    for (Voice& v : voices_)
        if (v.ownerKey == source && !v.oneShot) return &v;
    return nullptr;
}
const AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource* source) const {
    return const_cast<AudioSystem*>(this)->MainVoice(source);
}

std::vector<uint32_t> AudioSystem::VoicesOf(const AudioSource* source) const {
    std::vector<uint32_t> ids;
    if (const Voice* m = MainVoice(source)) ids.push_back(m->id);
    for (const Voice& v : voices_)
        if (v.ownerKey == source && v.oneShot) ids.push_back(v.id);
    return ids;
}

// ---- listener ----------------------------------------------------------------

void AudioSystem::AddListener(AudioListener* l) {
    // Removing first moves a listener that is enabled again to the back, where listener() looks
    // first.
    RemoveListener(l);
    listeners_.emplace_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == l; });
}

AudioListener* AudioSystem::listener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

// ---- the frame -----------------------------------------------------------------

void AudioSystem::OnFrameEnd() {
    // Sources destroyed without a chance to stop their sounds (should not happen, but cheap).
    std::erase_if(voices_, [](const Voice& v) { return !v.owner; });

    Vector3 earPos{};
    Quaternion earToLocal{};
    if (AudioListener* l = listener()) {
        earPos = l->transform()->position();
        earToLocal = Quaternion::Inverse(l->transform()->rotation());
    }

    frame_.clear();
    frame_.reserve(voices_.size());
    for (const Voice& v : voices_) {
        const AudioSource* s = v.owner.get();
        const bool realTime = s->group == AudioGroup::Music || s->ignoreTimeScale;
        const float dt = realTime ? Time::unscaledDeltaTime : Time::deltaTime;
        const float pitch = std::isfinite(s->pitch) ? std::clamp(s->pitch, 0.0f, 3.0f) : 1.0f;

        AudioVoice out;
        out.id = v.id;
        out.clip = v.clip;
        out.group = s->group;
        out.position = v.position;
        out.running = !v.paused && pitch > 0 && dt > 0;
        // At 44100 Hz, pitch 1.5 and a 0.02 s frame, the clip moves on 1323 frames.
        out.advance = out.running ? double(dt) * pitch * v.clip.frequency() : 0.0;
        // A device plays in real time, so game-time sounds run at the time scale too.
        out.pitch = pitch * (realTime ? 1.0f : std::max(0.0f, Time::timeScale));
        out.loop = !v.oneShot && s->loop;

        float gain = Clamp01(s->volume) * v.volumeScale * volumes_[size_t(s->group)] *
                     (s->mute || muted_[size_t(s->group)] ? 0.0f : 1.0f);
        out.spatialBlend = Clamp01(s->spatialBlend);
        if (out.spatialBlend > 0) {
            // Subtracting the ear position, then undoing the ear rotation, puts the sound in
            // listener space, where x gives left and right for panning.
            Vector3 rel = earToLocal * (s->transform()->position() - earPos);
            float d = rel.magnitude();
            // A sound at the ear has no direction; forward avoids dividing by zero and keeps it
            // centred.
            out.direction = d > 1e-4f ? rel / d : Vector3::forward();
            float minD = std::max(0.01f, s->minDistance);
            float maxD = std::max(minD, s->maxDistance);
            float att = minD / std::clamp(d, minD, maxD);
            // For a minimum of 1 m and a distance of 4 m, att is 0.25; at half spatial blend the
            // factor is 0.5 + 0.5 * 0.25 = 0.625. Past maxDistance the level stays put instead of
            // reaching zero.
            gain *= (1 - out.spatialBlend) + out.spatialBlend * att;
        }
        out.gain = Clamp01(gain);
        out.audible = false;
        frame_.push_back(std::move(out));
    }

    // Voice limit: the most important, then loudest, then newest sounds are heard.
    std::vector<size_t> order;
    // Paused and inaudible voices stay out, so they take no slot from ones that can be heard.
    for (size_t i = 0; i < frame_.size(); ++i)
        if (frame_[i].running && frame_[i].gain > 1e-5f) order.push_back(i);
    auto prio = [&](size_t i) { return voices_[i].owner->priority; };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (prio(a) != prio(b)) return prio(a) < prio(b);
        if (frame_[a].gain != frame_[b].gain) return frame_[a].gain > frame_[b].gain;
        return voices_[a].seq > voices_[b].seq;
    });
    for (size_t k = 0; k < order.size() && k < size_t(kMaxAudibleVoices); ++k) frame_[order[k]].audible = true;

    backend_->Render(frame_);

    if (dump_.isOpen()) {
        // Real time sets the length, so a paused game still fills the recording. At 44100 Hz and
        // 144 game frames a second each is owed about 306.25, so roughly three writes of 306 go
        // with one of 307.
        dumpCarry_ += double(Time::unscaledDeltaTime) * mixer_.frequency();
        int n = int(dumpCarry_);
        dumpCarry_ -= n;
        if (n > 0) {
            mixer_.Mix(frame_, n, mixBuffer_);
            dump_.Write(mixBuffer_.data(), size_t(n));
        }
    }

    // Voices that were not heard move on too, so they come back at the right place when a slot
    // frees.
    for (size_t i = 0; i < voices_.size(); ++i) voices_[i].position += frame_[i].advance;
    // Half a sample of slack so that a clip ends on the frame its length is reached.
    std::erase_if(voices_, [](Voice& v) {
        const double n = v.clip.samples();
        if (v.position < n - 0.5) return false;
        const AudioSource* s = v.owner.get();
        if (!v.oneShot && s->loop) {
            v.position = std::fmod(v.position, n);
            // For a clip of 1000 frames, 1010 wraps to 10, but 999.7 is within the slack and
            // unchanged by fmod, so it is set to 0.
            if (v.position > n - 0.5) v.position = 0;
            return false;
        }
        return true;
    });
}

void AudioSystem::OnApplicationPause(bool paused) { backend_->SetSuspended(paused); }

void AudioSystem::OnApplicationQuit() { StopDump(); }

bool AudioSystem::StartDump(const std::filesystem::path& path) {
    StopDump();
    // A new file must not inherit the fraction left by the last one.
    dumpCarry_ = 0;
    dumpOk_ = true;
    if (!dump_.Open(path, mixer_.frequency(), 2)) return false;
    Log::Info("audio: recording the mix to ", path.string());
    return true;
}

bool AudioSystem::StopDump() {
    // Repeated calls report the last result, so stopping at quit and again in the destructor
    // closes the file once.
    if (!dump_.isOpen()) return dumpOk_;
    dumpOk_ = dump_.Close();
    return dumpOk_;
}

}  // namespace nh
