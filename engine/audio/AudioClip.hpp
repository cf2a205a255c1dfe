#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace nh {

// A piece of sound: interleaved PCM, mono or stereo, 16-bit or float. A cheap shared
// handle to immutable samples; a default-constructed clip is "none".
class AudioClip {
public:
    AudioClip() = default;

    // Samples are interleaved (L R L R ... for stereo); channels is 1 or 2.
    static AudioClip FromFloat(std::string name, int channels, int frequency, std::vector<float> samples);
    static AudioClip FromPcm16(std::string name, int channels, int frequency, std::vector<int16_t> samples);
    // Silence of `seconds` seconds.
    static AudioClip Silent(std::string name, float seconds, int frequency = 22050);

    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const AudioClip& o) const { return data_ == o.data_; }

    const std::string& name() const;
    // Seconds at pitch 1.
    float length() const;
    // Sample frames (one per channel set).
    int samples() const;
    int channels() const;
    // Sample frames per second.
    int frequency() const;
    bool isFloat() const;
    // Unique per clip for the life of the process; 0 for none.
    uint64_t id() const;

    std::span<const float> floatData() const;
    std::span<const int16_t> pcm16Data() const;
    // One sample in [-1, 1]; `frame` must be in range.
    float Sample(int frame, int channel) const;
    // The samples as 16-bit PCM (converted when stored as float).
    std::vector<int16_t> ToPcm16() const;

private:
    struct Data {
        std::string name;
        int channels = 1;
        int frequency = 44100;
        int frames = 0;
        uint64_t id = 0;
        bool isFloat = false;
        std::vector<float> f32;
        std::vector<int16_t> s16;
    };
    explicit AudioClip(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
    static AudioClip Make(Data d);

    std::shared_ptr<const Data> data_;
};

}  // namespace nh
