/*
 * Plays the audio system's voice list on OpenAL sources, each Render call bringing the device in
 * line with the list it is given. Open claims the device, a context and a pool of sources; Render
 * moves sources from freeSources_ into slots_, keyed by voice id, and takes back those whose voice
 * is gone or inaudible. Uploaded samples stay in buffers_ by clip id, so voices of one clip share
 * them. frame_ counts Render calls and is the clock for both slot release and buffer eviction.
 */
#include "engine/audio/OpenAlAudioBackend.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"

namespace nh {

namespace {
// More than the audible voice limit of the audio system never helps.
constexpr int kMaxSources = 32;
// Buffers of clips nobody played for this many frames are freed.
constexpr uint64_t kBufferIdleFrames = 600;

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Listener space is left-handed with z ahead; OpenAL's is right-handed with -z ahead.
void ToAl(const Vector3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}
}  // namespace

// Until b holds the device and context, each failure must undo by hand what was opened before it.
// From then on, dropping b on the no-sources path runs the destructor, which closes both.
std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string* error) {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        if (error) *error = "no audio output device could be opened";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        if (error) *error = "the audio device refused a context";
        return nullptr;
    }
    std::unique_ptr<OpenAlAudioBackend> b(new OpenAlAudioBackend());
    b->device_ = dev;
    b->context_ = ctx;
    const ALCchar* n = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    b->deviceName_ = n ? n : "default";
    b->canPauseDevice_ = alcIsExtensionPresent(dev, "ALC_SOFT_pause_device") == ALC_TRUE;
    // Distance is applied by the audio system itself, so it matches the software mix.
    alDistanceModel(AL_NONE);
    // A device may give fewer sources than asked for, so the first refusal ends the loop and the
    // pool is what was made by then. The alGetError before the call clears an older error that
    // would pass for a refusal.
    for (int i = 0; i < kMaxSources; ++i) {
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        b->freeSources_.push_back(s);
    }
    if (b->freeSources_.empty()) {
        if (error) *error = "the audio device gave no sources";
        return nullptr;
    }
    return b;
}

// The order matters: Release hands the slots' sources back to freeSources_, so the next loop
// deletes those too, and only then can the buffers go, since OpenAL refuses to delete one still
// attached to a source. The context is destroyed before its device is closed.
OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (!context_) return;
    alcMakeContextCurrent(Ctx(context_));
    for (auto& [id, slot] : slots_) Release(slot);
    slots_.clear();
    for (ALuint s : freeSources_) alDeleteSources(1, &s);
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
    alcCloseDevice(Dev(device_));
}

std::string OpenAlAudioBackend::name() const { return "OpenAL Soft (" + deviceName_ + ")"; }

// Returns the clip's OpenAL buffer, uploading the samples on first use, or 0 when OpenAL refuses.
// A refusal is not remembered, so a later Render tries again.
unsigned OpenAlAudioBackend::BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(clip.id());
    if (it != buffers_.end()) {
        it->second.lastUsed = frame_;
        return it->second.buffer;
    }
    ALuint buf = 0;
    alGetError();
    alGenBuffers(1, &buf);
    if (alGetError() != AL_NO_ERROR) return 0;
    ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    if (clip.isFloat()) {
        std::vector<int16_t> pcm = clip.ToPcm16();
        alBufferData(buf, format, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), clip.frequency());
    } else {
        auto pcm = clip.pcm16Data();
        alBufferData(buf, format, pcm.data(), ALsizei(pcm.size_bytes()), clip.frequency());
    }
    if (alGetError() != AL_NO_ERROR) {
        Log::WarningOnce("al-buffer", "audio: the device refused the samples of '", clip.name(), "'");
        alDeleteBuffers(1, &buf);
        return 0;
    }
    buffers_[clip.id()] = Buffer{buf, clip, frame_};
    return buf;
}

void OpenAlAudioBackend::Apply(unsigned source, const AudioVoice& v) {
    alSourcef(source, AL_GAIN, std::clamp(v.gain, 0.0f, 1.0f));
    // OpenAL needs a positive pitch; a voice at rest is paused instead.
    alSourcef(source, AL_PITCH, std::clamp(v.pitch, 0.01f, 8.0f));
    alSourcei(source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    float b = std::clamp(v.spatialBlend, 0.0f, 1.0f);
    // Blends from straight ahead to the true direction, then restores unit length. With blend 0.5
    // and a voice at the right (1, 0, 0), the sum (0.5, 0, 0.5) becomes (0.71, 0, 0.71), and ToAl
    // makes that (0.71, 0, -0.71). A voice directly behind cancels to zero at 0.5, which cannot be
    // normalised, so it is placed ahead.
    Vector3 d = Vector3::forward() * (1 - b) + v.direction * b;
    float m = d.magnitude();
    d = m > 1e-4f ? d / m : Vector3::forward();
    float p[3];
    ToAl(d, p);
    alSource3f(source, AL_POSITION, p[0], p[1], p[2]);
}

// The stop comes first because OpenAL refuses to change the buffer of a playing source. The caller
// must drop the slot afterwards, as its source is now in the pool.
void OpenAlAudioBackend::Release(Slot& slot) {
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    freeSources_.push_back(slot.source);
}

void OpenAlAudioBackend::Render(const std::vector<AudioVoice>& voices) {
    ++frame_;
    alcMakeContextCurrent(Ctx(context_));
    for (const AudioVoice& v : voices) {
        if (!v.audible || !v.clip) continue;
        auto it = slots_.find(v.id);
        if (it == slots_.end()) {
            // Sources released further down reach the pool only for the next call, so a voice that
            // finds none now is tried again then.
            if (freeSources_.empty()) continue;
            ALuint buf = BufferFor(v.clip);
            if (!buf) continue;
            Slot slot;
            slot.source = freeSources_.back();
            freeSources_.pop_back();
            slot.clipId = v.clip.id();
            alSourcei(slot.source, AL_BUFFER, ALint(buf));
            // OpenAL refuses an offset beyond the buffer, hence the clamp: in a clip of 1000
            // samples, position 1200 becomes 999.
            alSourcei(slot.source, AL_SAMPLE_OFFSET, ALint(std::clamp(v.position, 0.0, double(v.clip.samples() - 1))));
            it = slots_.emplace(v.id, slot).first;
        }
        Slot& slot = it->second;
        slot.lastFrame = frame_;
        // EvictBuffers spares clips that a slot holds, so this finds an entry and does not create
        // an empty one.
        buffers_[slot.clipId].lastUsed = frame_;
        Apply(slot.source, v);
        ALint state = AL_INITIAL;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
        if (v.running && (state == AL_INITIAL || state == AL_PAUSED))
            alSourcePlay(slot.source);
        else if (!v.running && state == AL_PLAYING)
            alSourcePause(slot.source);
    }
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->second.lastFrame != frame_) {
            Release(it->second);
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
    if (frame_ % 300 == 0) EvictBuffers();
}

void OpenAlAudioBackend::EvictBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        bool inUse = std::any_of(slots_.begin(), slots_.end(),
                                 [&](const auto& s) { return s.second.clipId == it->first; });
        // Render calls this every 300 frames, so a buffer outlives its limit a little: last used
        // in frame 250, it is 350 frames idle at 600 and stays, then 650 at 900 and goes.
        if (!inUse && frame_ - it->second.lastUsed > kBufferIdleFrames) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlAudioBackend::SetSuspended(bool suspended) {
    // Without the pause extension this does nothing, and the device keeps running.
    if (!canPauseDevice_) return;
    auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(Dev(device_), "alcDevicePauseSOFT"));
    auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(Dev(device_), "alcDeviceResumeSOFT"));
    if (suspended && pause) pause(Dev(device_));
    if (!suspended && resume) resume(Dev(device_));
}

}  // namespace nh
