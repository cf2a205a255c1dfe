/*
 * Streams interleaved float samples into a 16-bit PCM WAV file. Open writes a header for zero
 * frames, Write appends samples and refreshes the header now and then, and Close writes the final
 * sizes. A file whose writer never reached Close is therefore still readable up to the last
 * refresh. Write errors only set failed_, which Close reports.
 */
#include "engine/audio/WavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

#include "engine/core/Log.hpp"

namespace nh {

namespace {
void Put16(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// Stores the lowest byte first, as WAV requires: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
// WAV sizes are 32-bit: stop growing the file before they overflow.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 64;
}  // namespace

// The result of Close is lost here, so a caller who needs to know whether the file is whole must
// call Close itself.
WavWriter::~WavWriter() { Close(); }

// A file still open is finished first, so one writer can serve several files in turn. A folder
// that cannot be made shows up as the failed fopen; file_ is then null and Write ignores its
// samples.
bool WavWriter::Open(const std::filesystem::path& path, int frequency, int channels) {
    Close();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    file_ = std::fopen(path.string().c_str(), "wb");
    if (!file_) {
        Log::Error("cannot write the sound file '", path.string(), "'");
        return false;
    }
    path_ = path.string();
    failed_ = false;
    frequency_ = frequency;
    channels_ = channels;
    frames_ = 0;
    framesAtHeader_ = 0;
    UpdateHeader();
    return true;
}

void WavWriter::UpdateHeader() {
    uint64_t dataBytes = frames_ * uint64_t(channels_) * 2;
    unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    Put32(h + 4, uint32_t(36 + dataBytes));
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, uint32_t(channels_));
    Put32(h + 24, uint32_t(frequency_));
    Put32(h + 28, uint32_t(frequency_ * channels_ * 2));
    Put16(h + 32, uint32_t(channels_ * 2));
    Put16(h + 34, 16);
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    Put32(h + 40, uint32_t(dataBytes));
    long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    // Returns to the end of the samples so the next Write appends. On the first call the position
    // is already right, just after the 44 header bytes.
    if (here > 44) std::fseek(file_, here, SEEK_SET);
    if (std::fflush(file_) != 0) failed_ = true;
    framesAtHeader_ = frames_;
}

void WavWriter::Write(const float* samples, size_t frames) {
    if (!file_ || frames == 0) return;
    // Counts the whole frames that still fit, so a cut never splits one: an empty stereo file has
    // room for 4294967231 / 4 = 1073741807 frames.
    uint64_t room = (kMaxDataBytes - frames_ * uint64_t(channels_) * 2) / (uint64_t(channels_) * 2);
    if (frames > room) {
        Log::WarningOnce("wav-full", "sound file '", path_, "' reached the WAV size limit; the rest is not written");
        frames = size_t(room);
    }
    std::vector<unsigned char> bytes(frames * size_t(channels_) * 2);
    for (size_t i = 0; i < frames * size_t(channels_); ++i) {
        // NaN and infinity become silence, since converting them to an integer has no defined
        // result. The clamp keeps the scaled value between -32767 and 32767, within int16_t.
        float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        auto v = int16_t(std::lround(s * 32767.0f));
        Put16(bytes.data() + 2 * i, uint16_t(v));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    frames_ += frames;
    // About once a second of sound.
    if (frames_ - framesAtHeader_ >= uint64_t(frequency_)) UpdateHeader();
}

bool WavWriter::Close() {
    if (!file_) return true;
    // Frames written since the last refresh are not yet in the header's sizes.
    UpdateHeader();
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) Log::Error("the sound file '", path_, "' could not be written in full");
    return !failed_;
}

bool WavWriter::WriteClip(const std::filesystem::path& path, const AudioClip& clip) {
    if (!clip) return false;
    WavWriter w;
    if (!w.Open(path, clip.frequency(), clip.channels())) return false;
    std::vector<float> buf(size_t(clip.samples()) * size_t(clip.channels()));
    // Interleaves the channels as Write expects: in a stereo clip, frame 3 of channel 1 lands at
    // index 3 * 2 + 1 = 7.
    for (int f = 0; f < clip.samples(); ++f)
        for (int c = 0; c < clip.channels(); ++c) buf[size_t(f) * size_t(clip.channels()) + size_t(c)] = clip.Sample(f, c);
    w.Write(buf.data(), size_t(clip.samples()));
    return w.Close();
}

}  // namespace nh
