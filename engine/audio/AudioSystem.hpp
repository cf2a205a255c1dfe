#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioGroup.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/WavWriter.hpp"
#include "engine/core/EngineSystem.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class AudioSource;
class AudioListener;

// Owns every playing sound: its position in the clip, its clock, the voice limit, the
// group volumes and the listener. Each frame it hands the result to the backend (OpenAL
// Soft when a device opens, else a silent one with the same state) and to the recorder.
class AudioSystem : public EngineSystem {
public:
    // Sounds tracked at once; beyond this the least important one-shot gives way.
    static constexpr int kMaxVoices = 128;
    // Sounds heard at once; the rest run on silently.
    static constexpr int kMaxAudibleVoices = 32;
    // Copies of one clip started as one-shots that may overlap (rapid gunfire).
    static constexpr int kMaxSameClipOneShots = 6;

    AudioSystem();
    ~AudioSystem() override;
    int Order() const override { return 900; }
    void OnFrameEnd() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Group volume, 0 to 1; kept in the progress store under VolumeKey (0 to 100).
    float Volume(AudioGroup group) const;
    void SetVolume(AudioGroup group, float volume);
    static std::string_view VolumeKey(AudioGroup group);
    // Silences a group without touching its stored volume (a scene's sound switch).
    void SetGroupMuted(AudioGroup group, bool muted) { muted_[size_t(group)] = muted; }
    bool GroupMuted(AudioGroup group) const { return muted_[size_t(group)]; }

    // Records everything the mixer plays from now on as a 16-bit stereo WAV file.
    bool StartDump(const std::filesystem::path& path);
    // False when the dump could not be written in full.
    bool StopDump();
    bool dumping() const { return dump_.isOpen(); }

    AudioBackend& backend() { return *backend_; }
    // Swaps the output (the old one is closed); sounds carry on in the new one.
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    bool silent() const { return silent_; }

    int voiceCount() const { return int(voices_.size()); }
    // Voices of a source, main clip first; ids match AudioVoice::id.
    std::vector<uint32_t> VoicesOf(const AudioSource* source) const;
    // The listener in use, or null.
    AudioListener* listener() const;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Voice {
        uint32_t id = 0;
        Ref<AudioSource> owner;
        const AudioSource* ownerKey = nullptr;  // for look-ups, never dereferenced
        AudioClip clip;
        double position = 0;  // sample frames
        float volumeScale = 1;
        bool oneShot = false;
        bool paused = false;
        uint64_t seq = 0;
    };

    uint32_t StartVoice(AudioSource* source, const AudioClip& clip, float volumeScale, bool oneShot);
    void StopVoices(const AudioSource* source, bool oneShotsToo);
    void PauseVoices(const AudioSource* source, bool paused);
    bool IsPlaying(const AudioSource* source) const;
    Voice* MainVoice(const AudioSource* source);
    const Voice* MainVoice(const AudioSource* source) const;
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);
    void LoadVolumes();

    std::unique_ptr<AudioBackend> backend_;
    bool silent_ = true;
    std::vector<Voice> voices_;
    std::vector<AudioVoice> frame_;  // reused every frame
    std::vector<Ref<AudioListener>> listeners_;
    std::array<float, kAudioGroupCount> volumes_{1, 1, 1};
    std::array<bool, kAudioGroupCount> muted_{};
    uint32_t nextVoiceId_ = 1;
    uint64_t seq_ = 0;

    AudioMixer mixer_;
    WavWriter dump_;
    double dumpCarry_ = 0;  // fraction of an output frame owed to the next game frame
    bool dumpOk_ = true;
    std::vector<float> mixBuffer_;
};

}  // namespace nh
