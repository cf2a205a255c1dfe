/*
 * Checks how a spoken line travels through SpeechSynth: synthesis on first use, then the memory
 * cache, then the file cache on a later start. Clearing the memory cache stands in for a restart,
 * because the next Speak must then go to the file. The synthesis and read counters show which
 * route a call took, and comparing PCM samples shows that the routes agree. Further tests damage
 * the cache file in several ways and cover the silent fallback for a voice that cannot be used.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/audio/SpeechSynth.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/AudioTestFixture.hpp"

namespace nh::testing {
namespace {

class SpeechSynthTest : public AudioTestFixture {
protected:
    void SetUp() override {
        AudioTestFixture::SetUp();
        // The memory cache is static and outlives a test, while the folder does not. Without this,
        // a line spoken by an earlier test would be answered from memory and no file would appear
        // in the new folder.
        SpeechSynth::ClearMemoryCache();
    }
};

std::vector<int16_t> Pcm(const AudioClip& c) { return c.ToPcm16(); }

TEST_F(SpeechSynthTest, ALineIsSpokenOnceAndReadBackFromTheCacheLater) {
    const std::string line = "Meet me at the harbour. Bring the car.";
    // The counters are static and run on across tests, so expectations are written as differences
    // from these starting values.
    const int made = SpeechSynth::synthesisCount(), read = SpeechSynth::cacheReadCount();
    AudioClip first = SpeechSynth::Speak(line);
    ASSERT_TRUE(first);
    EXPECT_EQ(SpeechSynth::synthesisCount(), made + 1);
    EXPECT_GT(first.length(), 1.0f);
    EXPECT_LT(first.length(), 6.0f);
    const auto path = SpeechSynth::CachePath(line, {});
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(path.parent_path(), folder / "speech");

    // Same run: from memory, the same clip.
    EXPECT_EQ(SpeechSynth::Speak(line), first);
    // Next start: from the file, the same samples, nothing made.
    SpeechSynth::ClearMemoryCache();
    AudioClip again = SpeechSynth::Speak(line);
    EXPECT_EQ(SpeechSynth::synthesisCount(), made + 1);
    EXPECT_EQ(SpeechSynth::cacheReadCount(), read + 1);
    EXPECT_EQ(Pcm(again), Pcm(first));
    EXPECT_EQ(again.frequency(), first.frequency());
}

TEST_F(SpeechSynthTest, DamagedCacheFilesAreMadeAgain) {
    const std::string line = "The gang has taken the docks.";
    AudioClip original = SpeechSynth::Speak(line);
    const auto path = SpeechSynth::CachePath(line, {});
    const auto size = std::filesystem::file_size(path);
    using Damage = void (*)(const std::filesystem::path&, uintmax_t);
    // These lambdas capture nothing, so they convert to plain function pointers; path and size
    // arrive as arguments. The last entry grows the file to 3 GiB, and its uintmax_t cast keeps
    // the shift from overflowing an int.
    const Damage damages[] = {
        [](const std::filesystem::path& p, uintmax_t n) { std::filesystem::resize_file(p, n - 7); },
        [](const std::filesystem::path& p, uintmax_t n) {
            // Opening with both in and out keeps the existing content, so two bytes in the middle
            // change while the length stays right. A check of the size alone would not notice this
            // damage.
            std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(std::streamoff(n / 2));
            f.put('\x5a');
            f.put('\xa5');
        },
        [](const std::filesystem::path& p, uintmax_t) { std::ofstream(p, std::ios::trunc) << "junk"; },
        // Not files at all: each used to abort the start, hang it, or read without end.
        [](const std::filesystem::path& p, uintmax_t) {
            std::filesystem::remove(p);
            std::filesystem::create_directories(p / "inside");
        },
        [](const std::filesystem::path& p, uintmax_t) {
            std::filesystem::remove(p);
            // A failed ASSERT here returns from the lambda only; the loop below would still carry
            // on.
            ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
        },
        [](const std::filesystem::path& p, uintmax_t) {
            std::filesystem::remove(p);
            std::filesystem::create_symlink("/dev/zero", p);
        },
        [](const std::filesystem::path& p, uintmax_t) { std::filesystem::resize_file(p, uintmax_t(3) << 30); },
    };
    // Each pass damages the whole file that the pass before it rebuilt, so every kind of damage
    // starts from a valid cache entry.
    for (Damage damage : damages) {
        damage(path, size);
        SpeechSynth::ClearMemoryCache();
        const int made = SpeechSynth::synthesisCount();
        Log::Capture log;
        AudioClip rebuilt = SpeechSynth::Speak(line);
        EXPECT_EQ(log.Count("rejected"), 1) << ::testing::PrintToString(log.lines());
        // symlink_status does not follow links, so a link left in place of the file fails here.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        // The small allowance still catches an enlarged file that was left as it was.
        EXPECT_LT(std::filesystem::file_size(path), size + 64);
        EXPECT_EQ(SpeechSynth::synthesisCount(), made + 1);
        // Made again after other lines were spoken, it is the same line to the sample: a call's
        // timing follows its lines, so it must not depend on what this run said before.
        EXPECT_EQ(Pcm(rebuilt), Pcm(original));
        // The new file is whole: the next start reads it instead of speaking again.
        SpeechSynth::ClearMemoryCache();
        const int read = SpeechSynth::cacheReadCount();
        EXPECT_EQ(Pcm(SpeechSynth::Speak(line)), Pcm(rebuilt));
        EXPECT_EQ(SpeechSynth::cacheReadCount(), read + 1);
        EXPECT_EQ(SpeechSynth::synthesisCount(), made + 1);
    }
}

TEST_F(SpeechSynthTest, DifferentVoicesAndTextsGetTheirOwnFiles) {
    SpeechVoice deep{"en-us", 150, 30};
    // The path depends on the voice as well as the text, and a change of punctuation alone is
    // enough to give another path.
    EXPECT_NE(SpeechSynth::CachePath("Go now.", {}), SpeechSynth::CachePath("Go now.", deep));
    EXPECT_NE(SpeechSynth::CachePath("Go now.", {}), SpeechSynth::CachePath("Go now!", {}));
    EXPECT_EQ(SpeechSynth::CachePath("Go now.", {}), SpeechSynth::CachePath("Go now.", {}));
}

TEST_F(SpeechSynthTest, WithoutSpeechALineIsSilenceOfTheLengthItNeeds) {
    Log::Capture log;
    SpeechVoice missing{"no-such-voice"};
    const std::string line = "one two three four five six seven eight nine ten";
    AudioClip a = SpeechSynth::Speak(line, missing);
    AudioClip b = SpeechSynth::Speak("Short.", missing);
    // Ten words at 2.5 a second take 4.0 seconds. "Short." would need only 0.4, so the minimum of
    // 1.5 applies.
    EXPECT_FLOAT_EQ(a.length(), 4.0f);
    EXPECT_FLOAT_EQ(b.length(), 1.5f);
    EXPECT_EQ(a.ToPcm16(), std::vector<int16_t>(size_t(a.samples()), 0));
    EXPECT_EQ(log.Count("speech:"), 1) << "one log line, not one per line";
    EXPECT_FALSE(std::filesystem::exists(SpeechSynth::CachePath(line, missing))) << "silence is not cached";
}

TEST(SpeechLengthTest, FallbackLengthIsTwoAndAHalfWordsASecondAtLeastOneAndAHalf) {
    EXPECT_FLOAT_EQ(SpeechSynth::FallbackLength(""), 1.5f);
    // Runs of spaces do not count as words: two words give 0.8 seconds, which is raised to 1.5.
    EXPECT_FLOAT_EQ(SpeechSynth::FallbackLength("  Hello   there  "), 1.5f);
    EXPECT_FLOAT_EQ(SpeechSynth::FallbackLength("a b c d e f g h i j k l"), 12 / 2.5f);
}

}  // namespace
}  // namespace nh::testing
