/*
 * Checks clips, sources, the listener, stored group volumes and the recorded mix without any sound
 * hardware. Most tests set up sources through MakeSource, advance the game with StepFrames, where
 * a frame is 1/60 s, and then use Voice to read what the silent backend holds. Volume, pitch and
 * mute are read after a step, so a step has to come between changing one and looking. The tests at
 * the end turn to the mix itself: one reads a dump back as a WAV file, the other calls Pan
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/AudioTestFixture.hpp"

namespace nh::testing {
namespace {

AudioClip Tone(float seconds, float hz = 441, float amplitude = 0.5f, int rate = 44100, std::string name = "tone") {
    std::vector<float> s(size_t(seconds * float(rate) + 0.5f));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * 3.14159265f * hz * float(i) / float(rate));
    return AudioClip::FromFloat(std::move(name), 1, rate, std::move(s));
}

class AudioSourceTest : public AudioTestFixture {
protected:
    AudioSource* MakeSource(AudioClip clip = {}, AudioGroup group = AudioGroup::Effects) {
        auto* s = Make("speaker")->AddComponent<AudioSource>();
        // Off, so that the sound begins at the test's own Play, when the clip and group are
        // already set.
        s->playOnAwake = false;
        s->clip = std::move(clip);
        s->group = group;
        return s;
    }
    // Voice 0 is the main clip when one is playing, and one-shots follow in the order they began.
    // The result is null when the source has no voice at that index.
    const AudioVoice* Voice(AudioSource* s, size_t i = 0) {
        auto ids = audio().VoicesOf(s);
        return i < ids.size() ? silent().Find(ids[i]) : nullptr;
    }
};

TEST(AudioClipTest, LengthFollowsFramesChannelsAndRate) {
    struct Case {
        AudioClip clip;
        float seconds;
        int frames;
    };
    // Length is frames over rate, and a frame holds one sample per channel: 44100 samples in
    // stereo are 22050 frames, or 0.5 s.
    const Case cases[] = {
        {AudioClip::FromFloat("mono", 1, 44100, std::vector<float>(44100)), 1.0f, 44100},
        {AudioClip::FromFloat("stereo", 2, 44100, std::vector<float>(44100)), 0.5f, 22050},
        {AudioClip::FromPcm16("speech", 1, 22050, std::vector<int16_t>(11025)), 0.5f, 11025},
        // A trailing half frame cannot be played and is not counted.
        {AudioClip::FromPcm16("odd", 2, 8000, std::vector<int16_t>(8001)), 0.5f, 4000},
        {AudioClip::Silent("quiet", 1.5f, 22050), 1.5f, 33075},
        {AudioClip{}, 0.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.clip.length(), c.seconds, 1e-6) << c.clip.name();
        EXPECT_EQ(c.clip.samples(), c.frames) << c.clip.name();
    }
    EXPECT_FALSE(AudioClip::FromFloat("surround", 6, 44100, std::vector<float>(60)));
    EXPECT_FALSE(AudioClip::FromFloat("no rate", 1, 0, std::vector<float>(60)));
}

TEST(AudioClipTest, FloatSamplesAreClampedAndConvertToPcm) {
    AudioClip c = AudioClip::FromFloat("hot", 1, 100, {2.0f, -2.0f, 0.5f, NAN});
    EXPECT_EQ(c.Sample(0, 0), 1.0f);
    EXPECT_EQ(c.Sample(1, 0), -1.0f);
    EXPECT_EQ(c.Sample(3, 0), 0.0f);
    // The scale is 32767 both ways, so -1 becomes -32767. One half gives 16383.5 and rounds up to
    // 16384, and NaN has become 0.
    EXPECT_EQ(c.ToPcm16(), (std::vector<int16_t>{32767, -32767, 16384, 0}));
}

TEST_F(AudioSourceTest, HeadlessEngineUsesTheSilentBackend) {
    EXPECT_TRUE(audio().silent());
    EXPECT_EQ(audio().backend().name(), "silent");
}

TEST_F(AudioSourceTest, IsPlayingEndsAfterTheClipLengthOfGameTimeOverPitch) {
    struct Case {
        float pitch;
        int framesToEnd;
    };
    // Half a second is 30 frames at normal speed, 15 at double and 60 at half. Looking on the
    // frame before as well pins down the exact end.
    for (Case c : {Case{1.0f, 30}, Case{2.0f, 15}, Case{0.5f, 60}}) {
        AudioSource* s = MakeSource(Tone(0.5f));
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        StepFrames(c.framesToEnd - 1);
        EXPECT_TRUE(s->isPlaying()) << "pitch " << c.pitch << ": not yet";
        StepFrames(1);
        EXPECT_FALSE(s->isPlaying()) << "pitch " << c.pitch << ": now";
    }
}

TEST_F(AudioSourceTest, GameSoundsStandStillAtTimeScaleZeroWhileMusicRunsOn) {
    AudioSource* effect = MakeSource(Tone(0.5f));
    AudioSource* music = MakeSource(Tone(0.5f), AudioGroup::Music);
    effect->Play();
    music->Play();
    StepFrames(10);
    const float at = effect->time();
    EXPECT_NEAR(at, 10.0f / 60, 1e-4);

    Time::timeScale = 0;
    // Two seconds of stopped game time: the effect stays 10 frames in, while the half-second music
    // runs out.
    StepFrames(120);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_EQ(effect->time(), at);
    ASSERT_NE(Voice(effect), nullptr);
    EXPECT_FALSE(Voice(effect)->running);
    EXPECT_FALSE(music->isPlaying()) << "music follows real time";

    Time::timeScale = 1;
    // 10 frames were played before the stop, so 20 of the 30 are left: 19 and then the last.
    StepFrames(19);
    EXPECT_TRUE(effect->isPlaying());
    StepFrames(1);
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheMainClipWithoutReplacingIt) {
    AudioSource* s = MakeSource(Tone(2.0f, 220, 0.5f, 44100, "engine"));
    s->loop = true;
    s->Play();
    // Kept by id, since a restart gives the main clip a new voice with another id.
    const uint32_t main = audio().VoicesOf(s)[0];
    AudioClip shot = Tone(0.25f, 880, 0.5f, 44100, "shot");
    s->PlayOneShot(shot, 0.5f);
    s->PlayOneShot(shot);
    ASSERT_EQ(audio().VoicesOf(s).size(), 3u);
    EXPECT_EQ(audio().VoicesOf(s)[0], main);
    EXPECT_EQ(s->clip.name(), "engine");

    StepFrames(1);
    EXPECT_NEAR(Voice(s, 1)->gain, 0.5f, 1e-6);
    // The shots last 15 frames and 16 have now passed.
    StepFrames(15);
    EXPECT_EQ(audio().VoicesOf(s), std::vector<uint32_t>{main}) << "one-shots end, the main clip goes on";

    // Play restarts the main clip but leaves a running one-shot alone.
    s->PlayOneShot(shot);
    const uint32_t shotId = audio().VoicesOf(s)[1];
    s->Play();
    auto ids = audio().VoicesOf(s);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], main);
    EXPECT_EQ(ids[1], shotId);
    EXPECT_EQ(s->time(), 0.0f);

    // Stop ends the running one-shot too, unlike Play.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio().VoicesOf(s).empty());
}

TEST_F(AudioSourceTest, LoopingMainClipWrapsAround) {
    AudioSource* s = MakeSource(Tone(0.25f));
    s->loop = true;
    s->Play();
    StepFrames(20);  // 1/3 s into a 1/4 s clip
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 1.0f / 3 - 0.25f, 1e-3);
    // The clip stands at 0.083 s with 0.167 s left, so 10 more frames bring it just to its end,
    // where it now stops.
    s->loop = false;
    StepFrames(10);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, MuteSilencesWhileTheSoundRunsOnAndUnmuteBringsItBack) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->volume = 0.8f;
    s->Play();
    StepFrames(1);
    EXPECT_NEAR(Voice(s)->gain, 0.8f, 1e-6);
    s->mute = true;
    // One frame before and six muted ones make the 7 frames expected below.
    StepFrames(6);
    EXPECT_EQ(Voice(s)->gain, 0.0f);
    EXPECT_FALSE(Voice(s)->audible);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 7.0f / 60, 1e-4) << "muted sounds keep their place";
    s->mute = false;
    StepFrames(1);
    EXPECT_NEAR(Voice(s)->gain, 0.8f, 1e-6);
    EXPECT_TRUE(Voice(s)->audible);
}

TEST_F(AudioSourceTest, PauseCanMuteEverySourceButTheMusic) {
    AudioSource* ring = MakeSource(Tone(1.0f));
    AudioSource* voice = MakeSource(Tone(1.0f), AudioGroup::Speech);
    AudioSource* music = MakeSource(Tone(1.0f), AudioGroup::Music);
    for (AudioSource* s : {ring, voice, music}) s->Play();
    for (AudioSource* s : FindObjectsOfType<AudioSource>()) s->mute = true;
    music->mute = false;
    StepFrames(1);
    EXPECT_EQ(FindObjectsOfType<AudioSource>().size(), 3u);
    EXPECT_EQ(Voice(ring)->gain, 0.0f);
    EXPECT_EQ(Voice(voice)->gain, 0.0f);
    EXPECT_EQ(Voice(music)->gain, 1.0f);
}

TEST_F(AudioSourceTest, VolumePitchAndGroupVolumeReachTheBackend) {
    struct Case {
        float volume, pitch, groupVolume, gain, rate;
    };
    // Gain is volume times group volume, as in 0.5 x 0.5 = 0.25. Volume is held to 0..1 and pitch
    // to 0..3.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {0.6f, 1.1f, 1.0f, 0.6f, 1.1f},
        {0.5f, 0.1f, 0.5f, 0.25f, 0.1f},
        {2.0f, 5.0f, 1.0f, 1.0f, 3.0f},  // out of range: clamped
        {-1.0f, -1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        audio().SetVolume(AudioGroup::Effects, c.groupVolume);
        AudioSource* s = MakeSource(Tone(1.0f));
        s->Play();
        s->volume = c.volume;
        s->pitch = c.pitch;
        StepFrames(1);
        ASSERT_NE(Voice(s), nullptr);
        EXPECT_NEAR(Voice(s)->gain, c.gain, 1e-5) << c.volume << " " << c.groupVolume;
        EXPECT_NEAR(Voice(s)->pitch, c.rate, 1e-6) << c.pitch;
        // A frame uses 44100 / 60 = 735 samples of the clip at normal pitch and 2205 at the limit
        // of 3.
        EXPECT_NEAR(Voice(s)->advance, 44100.0 / 60 * c.rate, 0.01);
        s->Stop();
    }
}

TEST_F(AudioSourceTest, PlacedSoundsFallOffWithDistanceAndComeFromTheirSide) {
    GameObject* cam = Make("camera");
    cam->AddComponent<AudioListener>();
    cam->transform()->SetPosition({10, 0, 0});
    // A fully placed sound has gain minDistance over distance: this one is 4 from the camera at x
    // 10, hence 1/4. The next blends that quarter with the full level, 0.5 + 0.125 = 0.625. The
    // flat one keeps its default blend and ignores its 490 units, and the far one is counted as 50
    // away, not 1000.
    AudioSource* right = MakeSource(Tone(1.0f));
    right->transform()->SetPosition({14, 0, 0});
    right->spatialBlend = 1;
    right->minDistance = 1;
    AudioSource* half = MakeSource(Tone(1.0f));
    half->transform()->SetPosition({10, 0, -4});
    half->spatialBlend = 0.5f;
    AudioSource* flat = MakeSource(Tone(1.0f));
    flat->transform()->SetPosition({500, 0, 0});
    AudioSource* far = MakeSource(Tone(1.0f));
    far->transform()->SetPosition({10, 0, 1000});
    far->spatialBlend = 1;
    far->maxDistance = 50;
    for (AudioSource* s : {right, half, flat, far}) s->Play();
    StepFrames(1);
    EXPECT_NEAR(Voice(right)->gain, 0.25f, 1e-5);
    EXPECT_NEAR(Voice(right)->direction.x, 1.0f, 1e-5);
    EXPECT_NEAR(Voice(half)->gain, 0.5f + 0.5f * 0.25f, 1e-5);
    EXPECT_NEAR(Voice(half)->direction.z, -1.0f, 1e-5);
    EXPECT_EQ(Voice(flat)->gain, 1.0f);
    EXPECT_NEAR(Voice(far)->gain, 1.0f / 50, 1e-5) << "no quieter beyond maxDistance";

    // Turning the listener round puts the sound on the other side.
    cam->transform()->SetEulerAngles({0, 180, 0});
    StepFrames(1);
    // The direction is measured from the listener's own facing, so it flips though neither object
    // moved.
    EXPECT_NEAR(Voice(right)->direction.x, -1.0f, 1e-4);
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwakeAgain) {
    GameObject* phone = Make("phone");
    // Inactive before the source is added, so playOnAwake, left on here, waits for the activation.
    phone->SetActive(false);
    auto* ring = phone->AddComponent<AudioSource>();
    ring->clip = Tone(1.0f);
    ring->loop = true;
    EXPECT_FALSE(ring->isPlaying());
    phone->SetActive(true);
    EXPECT_TRUE(ring->isPlaying());
    ring->SetEnabled(false);
    EXPECT_FALSE(ring->isPlaying());
    Log::Capture log;
    ring->Play();
    EXPECT_FALSE(ring->isPlaying()) << "a disabled source plays nothing";
    ring->SetEnabled(true);
    EXPECT_TRUE(ring->isPlaying());
    Destroy(phone);
    // Destroy takes effect with the frame, so a step is needed before the voice is gone.
    StepFrames(1);
    EXPECT_EQ(audio().voiceCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->Play();
    StepFrames(6);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Paused time does not count: 6 frames before and 6 after make 0.2 s. The position can still
    // be read while isPlaying is false.
    StepFrames(30);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    StepFrames(6);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
}

TEST_F(AudioSourceTest, ManyOneShotsStayWithinTheVoiceLimits) {
    AudioSource* gun = MakeSource();
    AudioClip shot = Tone(1.0f, 880, 0.5f, 44100, "shot");
    for (int i = 0; i < 50; ++i) gun->PlayOneShot(shot);
    // All 50 shots share one clip, so the limit per clip sets the count.
    EXPECT_EQ(audio().voiceCount(), AudioSystem::kMaxSameClipOneShots);

    AudioSource* music = MakeSource(Tone(5.0f), AudioGroup::Music);
    music->priority = 0;
    music->Play();
    std::vector<AudioClip> clips;
// GCC 12 sees an impossible length in the inlined string concatenation (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    for (int i = 0; i < 300; ++i) clips.push_back(Tone(0.5f, 200.0f + float(i), 0.5f, 44100, "c" + std::to_string(i)));
#pragma GCC diagnostic pop
    // These clips are separate, so the limit per clip does not hold them back and the 300 shots
    // press on the limit for all voices. Priority 0 is what keeps the music from being dropped.
    for (const AudioClip& c : clips) gun->PlayOneShot(c);
    EXPECT_EQ(audio().voiceCount(), AudioSystem::kMaxVoices);
    EXPECT_TRUE(music->isPlaying()) << "important sounds are not stolen";
    StepFrames(1);
    int audible = 0;
    for (const AudioVoice& v : silent().voices()) audible += v.audible ? 1 : 0;
    EXPECT_EQ(audible, AudioSystem::kMaxAudibleVoices);
    EXPECT_TRUE(Voice(music)->audible);
}

TEST_F(AudioSourceTest, GroupVolumesAreStoredAsPlatformEntries) {
    audio().SetVolume(AudioGroup::Music, 0.4f);
    // Held to 1, so 100 is stored: the entries are whole percentages.
    audio().SetVolume(AudioGroup::Speech, 1.7f);
    EXPECT_EQ(PlayerPrefs::GetInt("nh.audio.music"), 40);
    EXPECT_EQ(PlayerPrefs::GetInt("nh.audio.speech"), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("nh.audio.effects"));
    PlayerPrefs::Save();
    PlayerPrefs::Open(folder);  // read back from the file
    // A new AudioSystem takes up the stored volumes. Effects has no entry and falls back to 1.
    AudioSystem fresh;
    EXPECT_FLOAT_EQ(fresh.Volume(AudioGroup::Music), 0.4f);
    EXPECT_FLOAT_EQ(fresh.Volume(AudioGroup::Effects), 1.0f);
    PlayerPrefs::SetInt("nh.audio.effects", -20);  // a damaged value is clamped
    AudioSystem again;
    EXPECT_FLOAT_EQ(again.Volume(AudioGroup::Effects), 0.0f);
}

TEST_F(AudioSourceTest, ListenerIsTheLastEnabledOne) {
    auto* a = Make("a")->AddComponent<AudioListener>();
    auto* b = Make("b")->AddComponent<AudioListener>();
    EXPECT_EQ(audio().listener(), b);
    b->SetEnabled(false);
    EXPECT_EQ(audio().listener(), a);
    // The other listener is still disabled, so removing this one leaves no candidate.
    Destroy(a->gameObject());
    StepFrames(1);
    EXPECT_EQ(audio().listener(), nullptr);
}

// ---- the recording of the mix ----------------------------------------------

struct Wav {
    int channels = 0, rate = 0;
    std::vector<int16_t> samples;
};
Wav ReadWav(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    // A short or absent file gives an empty Wav, whose 0 channels fail the caller's first check.
    if (b.size() < 44) return w;
    auto u32 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The sizes match only if the header was completed when the dump ended: this one counts all
    // that follows its own 8 bytes, the next one the samples alone.
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(u32(40), b.size() - 44);
    w.channels = b[22];
    w.rate = int(u32(24));
    for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(int16_t(b[i] | b[i + 1] << 8));
    return w;
}
float Peak(const Wav& w, size_t fromFrame, size_t toFrame) {
    int m = 0;
    // Frames are doubled because the samples are interleaved stereo. A range past the end is cut
    // short, and an empty one gives 0.
    for (size_t i = fromFrame * 2; i < toFrame * 2 && i < w.samples.size(); ++i) m = std::max(m, std::abs(int(w.samples[i])));
    return float(m) / 32767.0f;
}

TEST_F(AudioSourceTest, DumpRecordsWhatIsPlayedInRealTime) {
    const auto path = folder / "mix.wav";
    ASSERT_TRUE(audio().StartDump(path));
    AudioSource* s = MakeSource(Tone(0.25f, 441, 0.5f));
    s->Play();
    StepFrames(30);  // 0.25 s sound then 0.25 s quiet
    s->pitch = 2;
    s->Play();
    // Six frames are 0.1 s, so the Play below cuts the clip off before its end.
    StepFrames(6);  // an octave up: the same clip in 0.125 s
    Time::timeScale = 0;
    s->pitch = 1;
    s->Play();
    StepFrames(12);  // game time stands still: silence
    Time::timeScale = 1;
    StepFrames(15);
    audio().StopDump();

    Wav w = ReadWav(path);
    ASSERT_EQ(w.channels, 2);
    ASSERT_EQ(w.rate, 44100);
    // 30 + 6 + 12 + 15 = 63 frames of 735 samples each, 46305 per channel.
    EXPECT_NEAR(double(w.samples.size()) / 2, 63 * 44100.0 / 60, 1.0);
    EXPECT_NEAR(Peak(w, 0, 11000), 0.5f, 0.01f);
    // The first sound ends at sample 11025, so the windows on both sides keep a margin from that
    // edge.
    EXPECT_LT(Peak(w, 11100, 22050), 0.01f);
    EXPECT_NEAR(Peak(w, 22050, 27500), 0.5f, 0.01f);
    // The stop begins after 36 frames, at 26460, and lasts 12 frames, 8820 samples, up to 35280,
    // where the restarted clip is heard.
    EXPECT_LT(Peak(w, 27600, 26460 + 8820), 0.01f) << "at time scale 0 nothing sounds";
    EXPECT_NEAR(Peak(w, 35280, 35280 + 11000), 0.5f, 0.01f);
    // Left and right carry the same level for a 2D sound.
    EXPECT_EQ(w.samples[2 * 100], w.samples[2 * 100 + 1]);
}

TEST(AudioMixerTest, PlacedMonoVoicesPanToTheirSide) {
    float l, r;
    AudioMixer::Pan({1, 0, 0}, 1, l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 1.0f);
    AudioMixer::Pan({1, 0, 0}, 0, l, r);
    EXPECT_EQ(l, 1.0f);
    EXPECT_EQ(r, 1.0f);
    // The near side keeps the full level and the far side drops by the sideways part: 1 - 0.5 =
    // 0.5.
    AudioMixer::Pan({-0.5f, 0, 0.8f}, 1, l, r);
    EXPECT_EQ(l, 1.0f);
    EXPECT_EQ(r, 0.5f);
}

}  // namespace
}  // namespace nh::testing
