// Plays every sound through the engine (headless, silent backend) with the mix recorded, so
// the files are what a player would hear; adds a spectrogram PNG and a line of figures each.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/SpeechSynth.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace {

// In-place radix-2 transform. The length has to be a power of two, since each pass doubles the
// block length. The result isn't scaled, so a full-scale sine gives a magnitude of about n / 2.
void Fft(std::vector<std::complex<float>>& a) {
    const size_t n = a.size();
    // Puts the samples in bit-reversed order, which lets the passes below work in place. For n =
    // 8, j runs 4, 2, 6, 1, 5, 3, 7. The i < j test swaps each pair once; a second swap would undo
    // the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        float ang = -2 * 3.14159265f / float(len);
        std::complex<float> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// Left channel of the recorded file.
std::vector<float> ReadLeft(const std::filesystem::path& p) {
    std::FILE* f = std::fopen(p.string().c_str(), "rb");
    std::vector<float> out;
    if (!f) return out;
    // Skips the 44 bytes of a plain WAV header, then reads left and right 16-bit samples in pairs.
    std::fseek(f, 44, SEEK_SET);
    int16_t s[2];
    while (std::fread(s, 2, 2, f) == 2) out.push_back(float(s[0]) / 32768.0f);
    std::fclose(f);
    return out;
}

// Time across, frequency up (log scale, 40 Hz to 20 kHz), loudness as brightness.
void Spectrogram(const std::vector<float>& x, const std::filesystem::path& png) {
    const size_t n = 1024, hop = 256, height = 256;
    size_t cols = std::max<size_t>(1, x.size() / hop);
    cols = std::min<size_t>(cols, 2000);
    // Long sounds spread the capped columns further apart. 30 s at 44100 Hz is 1323000 samples:
    // 5167 columns are cut to 2000 and the stride grows from 256 to 661.
    const size_t stride = std::max<size_t>(hop, x.size() / cols);
    std::vector<unsigned char> img(cols * height * 3, 0);
    std::vector<std::complex<float>> a(n);
    for (size_t c = 0; c < cols; ++c) {
        for (size_t i = 0; i < n; ++i) {
            size_t k = c * stride + i;
            // A Hann window fades both ends of the slice so its cut edges don't smear across the
            // spectrum. It averages one half, which is why the level below is divided by n / 4 and
            // not n / 2.
            float w = 0.5f - 0.5f * std::cos(2 * 3.14159265f * float(i) / float(n));
            a[i] = k < x.size() ? x[k] * w : 0.0f;
        }
        Fft(a);
        for (size_t y = 0; y < height; ++y) {
            float hz = 40 * std::pow(500.0f, float(y) / float(height - 1));
            // Bins are about 43 Hz wide, so low rows share them: 40 Hz lands in bin 0, 20 kHz in
            // bin 464.
            size_t bin = std::min(n / 2 - 1, size_t(hz / 44100 * float(n)));
            // dB below a full-scale sine.
            float db = 20 * std::log10(std::abs(a[bin]) / (float(n) / 4) + 1e-7f);
            // Maps -80..0 dB to 0..1, so -40 dB gives 0.5. The 1e-7 above keeps the logarithm
            // finite for silence.
            float v = std::clamp((db + 80) / 80, 0.0f, 1.0f);
            // Row 0 of the image is its top, so y is flipped to put low frequencies at the bottom.
            unsigned char* p = &img[((height - 1 - y) * cols + c) * 3];
            p[0] = (unsigned char)(255 * std::min(1.0f, v * 2));
            p[1] = (unsigned char)(255 * std::clamp(v * 2 - 0.5f, 0.0f, 1.0f));
            p[2] = (unsigned char)(255 * std::clamp(v * 3 - 2, 0.0f, 1.0f));
        }
    }
    stbi_write_png(png.string().c_str(), int(cols), int(height), 3, img.data(), int(cols * 3));
}

void Figures(const std::string& name, const std::vector<float>& x) {
    double sum = 0, peak = 0;
    size_t zc = 0, loud = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sum += double(x[i]) * x[i];
        peak = std::max(peak, double(std::fabs(x[i])));
        if (i && (x[i - 1] < 0) != (x[i] < 0)) ++zc;
        // Ends up as the last sample above 0.05, so a faint tail doesn't count as sounding.
        if (std::fabs(x[i]) > 0.05f) loud = i;
    }
    double secs = double(x.size()) / 44100;
    std::printf("%-22s %6.2fs  peak %5.3f  rms %6.4f  zero-crossings %6.0f/s  sounding until %5.2fs\n", name.c_str(), secs,
                peak, std::sqrt(sum / double(std::max<size_t>(1, x.size()))), double(zc) / secs, double(loud) / 44100);
}

// Plays `clip` for `seconds` (looped when asked) with the mix recorded to `wav`.
void Record(const nh::AudioClip& clip, nh::AudioGroup group, bool loop, float seconds, const std::filesystem::path& wav) {
    nh::Engine engine;
    auto& audio = engine.System<nh::AudioSystem>();
    // Recording starts before Play so the clip's opening is in the file, and stops before the
    // caller reads it back.
    audio.StartDump(wav);
    auto* src = nh::GameObject::Create("speaker")->AddComponent<nh::AudioSource>();
    src->playOnAwake = false;
    src->group = group;
    src->clip = clip;
    src->loop = loop;
    src->Play();
    // Time advances by fixed steps of a sixtieth of a second, not by the clock.
    for (float t = 0; t < seconds; t += 1.0f / 60) engine.Step(1.0f / 60);
    audio.StopDump();
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = argc > 1 ? argv[1] : "/tmp/neonharbor-audio";
    std::filesystem::create_directories(out);
    // Has to come before the preferences open and the first sound is fetched, so both use the
    // output folder's own data.
    nh::DataFolder::Override(out / "data");
    nh::PlayerPrefs::Open(out / "data");
    for (const std::string& name : nh::SoundLibrary::Names()) {
        nh::AudioClip c = nh::SoundLibrary::Get(name);
        // rfind with position 0 is a prefix test, so it takes in each engine sound.
        const bool loops = name == "music" || name == "siren" || name == "phone_ring" || name.rfind("engine_", 0) == 0;
        // Loops play twice round (the music once and a bit) so the seam can be heard.
        float seconds = loops ? (name == "music" ? c.length() + 6 : 2 * c.length()) : c.length() + 0.2f;
        auto group = name == "music" ? nh::AudioGroup::Music : nh::AudioGroup::Effects;
        Record(c, group, loops, seconds, out / (name + ".wav"));
        auto left = ReadLeft(out / (name + ".wav"));
        Figures(name, left);
        Spectrogram(left, out / (name + ".png"));
    }
    const std::string line = "Hey, it's Marco. The Red Fang crew took over the docks. Get down there and clear them out.";
    nh::AudioClip speech = nh::SpeechSynth::Speak(line);
    Record(speech, nh::AudioGroup::Speech, false, speech.length() + 0.2f, out / "speech_line.wav");
    auto left = ReadLeft(out / "speech_line.wav");
    Figures("speech_line", left);
    Spectrogram(left, out / "speech_line.png");
    nh::PlayerPrefs::Close();
    return 0;
}
