#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.hpp"

namespace nh {

// Plays the voices on an OpenAL Soft device. OpenAL handles are plain integers here so that
// no OpenAL header leaks into code that includes this one.
class OpenAlAudioBackend final : public AudioBackend {
public:
    // The default output device, or null with `error` set when none opens.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string* error);
    ~OpenAlAudioBackend() override;

    std::string name() const override;
    void Render(const std::vector<AudioVoice>& voices) override;
    void SetSuspended(bool suspended) override;

    int sourceCount() const { return int(freeSources_.size() + slots_.size()); }

private:
    OpenAlAudioBackend() = default;
    struct Slot {
        unsigned source = 0;
        uint64_t clipId = 0;
        uint64_t lastFrame = 0;
    };
    struct Buffer {
        unsigned buffer = 0;
        AudioClip clip;  // keeps the samples while the buffer may be in use
        uint64_t lastUsed = 0;
    };
    unsigned BufferFor(const AudioClip& clip);
    void Apply(unsigned source, const AudioVoice& v);
    void Release(Slot& slot);
    void EvictBuffers();

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string deviceName_;
    std::vector<unsigned> freeSources_;
    std::unordered_map<uint32_t, Slot> slots_;  // by voice id
    std::unordered_map<uint64_t, Buffer> buffers_;  // by clip id
    uint64_t frame_ = 0;
    bool canPauseDevice_ = false;
};

}  // namespace nh
