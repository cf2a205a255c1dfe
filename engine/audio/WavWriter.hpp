#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.hpp"

namespace nh {

// Writes 16-bit PCM WAV files, streaming. The header is brought up to date now and then,
// so a run that is killed still leaves a playable file.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Returns false (and logs) when the file cannot be created.
    bool Open(const std::filesystem::path& path, int frequency, int channels);
    // Interleaved samples in [-1, 1]; louder ones are clipped.
    void Write(const float* samples, size_t frames);
    // False (logged once) when any part of the file could not be written.
    bool Close();
    bool isOpen() const { return file_ != nullptr; }
    uint64_t framesWritten() const { return frames_; }

    // Writes one clip as a file.
    static bool WriteClip(const std::filesystem::path& path, const AudioClip& clip);

private:
    void UpdateHeader();

    std::FILE* file_ = nullptr;
    std::string path_;
    int frequency_ = 0;
    int channels_ = 0;
    uint64_t frames_ = 0;
    uint64_t framesAtHeader_ = 0;
    bool failed_ = false;
};

}  // namespace nh
