/*
 * Turns raw float or 16-bit samples into clips and answers questions about them. The factories
 * fill a private record and pass it to one gate, which rejects bad formats, trims the samples,
 * gives the clip its id and freezes the record behind a shared const pointer. Copies therefore
 * share both samples and id. A rejected clip comes back empty, and the getters then answer 0,
 * false or an empty value.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/core/Log.hpp"

namespace nh {

namespace {
// Starts at 1 because 0 is the id of an empty clip; atomic, so clips made on different threads
// still get distinct ids.
std::atomic<uint64_t> nextClipId{1};
const std::string kNoName;
}  // namespace

AudioClip AudioClip::Make(Data d) {
    // Must come before the divisions by channels below, which a count of 0 would break.
    if (d.channels != 1 && d.channels != 2) {
        Log::Error("audio clip '", d.name, "' has ", d.channels, " channels; only mono and stereo are supported");
        return {};
    }
    if (d.frequency <= 0) {
        Log::Error("audio clip '", d.name, "' has no sample rate");
        return {};
    }
    size_t n = d.isFloat ? d.f32.size() : d.s16.size();
    // A trailing partial frame cannot be played: drop it.
    n -= n % size_t(d.channels);
    if (d.isFloat)
        d.f32.resize(n);
    else
        d.s16.resize(n);
    // Seven stereo samples are first trimmed to six, giving 3 frames.
    d.frames = int(n / size_t(d.channels));
    d.id = nextClipId.fetch_add(1);
    return AudioClip(std::make_shared<const Data>(std::move(d)));
}

AudioClip AudioClip::FromFloat(std::string name, int channels, int frequency, std::vector<float> samples) {
    Data d;
    d.name = std::move(name);
    d.channels = channels;
    d.frequency = frequency;
    // NaN and infinity become silence; clamping alone would let NaN through.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    d.f32 = std::move(samples);
    d.isFloat = true;
    return Make(std::move(d));
}

AudioClip AudioClip::FromPcm16(std::string name, int channels, int frequency, std::vector<int16_t> samples) {
    Data d;
    d.name = std::move(name);
    d.channels = channels;
    d.frequency = frequency;
    d.s16 = std::move(samples);
    return Make(std::move(d));
}

AudioClip AudioClip::Silent(std::string name, float seconds, int frequency) {
    // Adding 0.5 rounds to the nearest frame: 0.5 s at 22050 Hz gives 11025. Negative lengths give
    // an empty clip.
    size_t frames = size_t(std::max(0.0f, seconds) * float(frequency) + 0.5f);
    return FromPcm16(std::move(name), 1, frequency, std::vector<int16_t>(frames, 0));
}

const std::string& AudioClip::name() const { return data_ ? data_->name : kNoName; }
float AudioClip::length() const { return data_ ? float(double(data_->frames) / data_->frequency) : 0.0f; }
int AudioClip::samples() const { return data_ ? data_->frames : 0; }
int AudioClip::channels() const { return data_ ? data_->channels : 0; }
int AudioClip::frequency() const { return data_ ? data_->frequency : 0; }
bool AudioClip::isFloat() const { return data_ && data_->isFloat; }
uint64_t AudioClip::id() const { return data_ ? data_->id : 0; }

std::span<const float> AudioClip::floatData() const {
    if (!data_) return {};
    return {data_->f32.data(), size_t(data_->frames) * size_t(data_->channels)};
}
std::span<const int16_t> AudioClip::pcm16Data() const {
    if (!data_) return {};
    return {data_->s16.data(), data_->s16.size()};
}

float AudioClip::Sample(int frame, int channel) const {
    assert(data_ && frame >= 0 && frame < data_->frames && channel >= 0 && channel < data_->channels);
    size_t i = size_t(frame) * size_t(data_->channels) + size_t(channel);
    // For 16-bit data, -32768 maps to exactly -1 and 32767 to just under 1.
    return data_->isFloat ? data_->f32[i] : float(data_->s16[i]) * (1.0f / 32768.0f);
}

std::vector<int16_t> AudioClip::ToPcm16() const {
    if (!data_) return {};
    if (!data_->isFloat) return data_->s16;
    std::vector<int16_t> out(floatData().size());
    auto in = floatData();
    // Scaling by 32767 keeps 1.0 within 16 bits; 0.5 becomes 16384, as 16383.5 rounds away from
    // zero.
    for (size_t i = 0; i < in.size(); ++i) out[i] = int16_t(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace nh
