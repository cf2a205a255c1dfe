/*
 * Checks the sound library's clips by measuring their samples. One table of expected lengths and
 * looping drives the first two tests, which look at level, ending and loop seam; later tests
 * compare clips with a fresh synthesis, with each other and with copies kept on disk. The loaded
 * clips and the data folder are reached through static calls and so are shared by the tests in
 * this process. The disk test therefore has to drop loaded clips whenever it wants the file read,
 * and restores the folder when it finishes.
 */
#include <cstdio>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/sounds/SoundLibrary.hpp"
#include "engine/prefs/DataFolder.hpp"

namespace nh {
namespace {

// One row of expectations. Both length bounds are inclusive, and loops picks the check a sound
// gets: a quiet tail for one-shots, a smooth seam for loops.
struct Shape {
    const char* name;
    float minSeconds, maxSeconds;
    bool loops;
};
// How long each sound is and whether it loops: a table of what the game expects.
const Shape kShapes[] = {
    {"shot_pistol", 0.3f, 1.2f, false},   {"shot_smg", 0.2f, 0.8f, false},      {"shot_rifle", 0.3f, 1.5f, false},
    {"shot_minigun", 0.2f, 0.8f, false},  {"shot_rocket_launcher", 0.6f, 2, false}, {"rocket_launch", 1, 3, false},
    {"explosion", 1.5f, 4, false},        {"punch_hit", 0.1f, 0.6f, false},     {"kick_hit", 0.1f, 0.6f, false},
    {"punch_swing", 0.1f, 0.5f, false},   {"kick_swing", 0.1f, 0.5f, false},    {"footstep_1", 0.1f, 0.4f, false},
    {"footstep_2", 0.1f, 0.4f, false},    {"footstep_3", 0.1f, 0.4f, false},    {"footstep_4", 0.1f, 0.4f, false},
    {"scream", 0.6f, 2, false},           {"death", 0.6f, 2, false},            {"click", 0.02f, 0.15f, false},
    {"phone_ring", 2, 5, true},           {"engine_car", 1, 4, true},           {"engine_bike", 1, 4, true},
    {"engine_helicopter", 1, 4, true},    {"engine_tank", 1, 4, true},          {"siren", 1, 5, true},
    {"impact_dirt", 0.1f, 1, false},      {"impact_wood", 0.1f, 1, false},      {"impact_metal", 0.1f, 1.5f, false},
    {"impact_concrete", 0.1f, 1, false},  {"cash", 0.3f, 1.5f, false},          {"music", 20, 40, true},
};

// Largest absolute sample. A clip with no samples gives 0, which fails the silence check.
float Peak(const AudioClip& c) {
    float m = 0;
    for (float s : c.floatData()) m = std::max(m, std::fabs(s));
    return m;
}

// Zero crossings per second of channel 0: a rough brightness, high for hiss and clicks.
float Crossings(const AudioClip& c, float fromSecond = 0, float seconds = 100) {
    int n = 0;
    // The window is cut at the clip's end, so the default of 100 seconds means the rest of the
    // clip.
    int a = int(fromSecond * c.frequency()), b = std::min(c.samples(), a + int(seconds * c.frequency()));
    // Each change of sign adds one; zero counts as positive.
    for (int i = a + 1; i < b; ++i) n += (c.Sample(i - 1, 0) < 0) != (c.Sample(i, 0) < 0);
    // Divides by the length really measured, not the length asked for, so short clips compare
    // fairly: 300 changes in 0.1 s give 3000.
    return float(n) / (float(b - a) / c.frequency());
}

TEST(SoundLibraryTest, EverySoundIsMadeWithItsShape) {
    std::set<std::string> listed(SoundLibrary::Names().begin(), SoundLibrary::Names().end());
    // Equal sizes together with the lookup below make the two lists match both ways, so a sound
    // added to the library without a row here fails.
    EXPECT_EQ(listed.size(), std::size(kShapes));
    for (const Shape& s : kShapes) {
        EXPECT_TRUE(listed.count(s.name)) << s.name;
        AudioClip c = SoundLibrary::Get(s.name);
        // Stops the test here, as the checks that follow read the clip.
        ASSERT_TRUE(c) << s.name;
        EXPECT_EQ(c.name(), s.name);
        EXPECT_GE(c.length(), s.minSeconds) << s.name;
        EXPECT_LE(c.length(), s.maxSeconds) << s.name;
        EXPECT_EQ(c.channels(), std::string(s.name) == "music" ? 2 : 1) << s.name;
        float peak = Peak(c);
        EXPECT_GT(peak, 0.05f) << s.name << " is silent";
        EXPECT_LE(peak, 1.0f) << s.name;
        if (!s.loops) {
            // One-shots die away instead of stopping dead.
            float tail = 0;
            // Looks at the last 64 samples. Loops are left out because they may end at full level.
            for (int i = c.samples() - 64; i < c.samples(); ++i) tail = std::max(tail, std::fabs(c.Sample(i, 0)));
            EXPECT_LT(tail, 0.02f) << s.name << " ends with a click";
        }
    }
}

TEST(SoundLibraryTest, LoopsRunOnFromTheirEndIntoTheirStart) {
    for (const Shape& s : kShapes) {
        if (!s.loops) continue;
        AudioClip c = SoundLibrary::Get(s.name);
        // Channels are checked one by one, since a stereo loop could click on one side.
        for (int ch = 0; ch < c.channels(); ++ch) {
            // The step across the loop point is no bigger than the steps inside the sound.
            float biggest = 0;
            for (int i = 1; i < c.samples(); ++i)
                biggest = std::max(biggest, std::fabs(c.Sample(i, ch) - c.Sample(i - 1, ch)));
            float seam = std::fabs(c.Sample(0, ch) - c.Sample(c.samples() - 1, ch));
            // The bound is half the largest inner step plus a little for rounding: with a largest
            // step of 0.2 the seam may be 0.1001.
            EXPECT_LE(seam, biggest * 0.5f + 1e-4f) << s.name << " clicks at the loop point";
        }
    }
}

TEST(SoundLibraryTest, SynthesisIsTheSameEveryTime) {
    for (const std::string& name : SoundLibrary::Names()) {
        AudioClip a = SoundLibrary::Get(name);
        // Synthesize gives a new clip to hold against the one from Get, and the samples must match
        // exactly, not nearly.
        AudioClip b = SoundLibrary::Synthesize(name);
        // The lengths must agree first, because the std::equal below reads as many samples from b
        // as a holds.
        ASSERT_EQ(a.samples(), b.samples()) << name;
        EXPECT_TRUE(std::equal(a.floatData().begin(), a.floatData().end(), b.floatData().begin())) << name;
    }
    EXPECT_EQ(SoundLibrary::Get("explosion"), SoundLibrary::Get("explosion")) << "made once, then shared";
}

TEST(SoundLibraryTest, SoundsHaveTheirCharacter) {
    // Thuds and booms are dark, clicks, hats and hiss bright; the siren sings in its band.
    EXPECT_LT(Crossings(SoundLibrary::Get("kick_hit"), 0, 0.1f), Crossings(SoundLibrary::Get("click")));
    // Starts 0.3 s in, so the blast's attack is left out and its rumble is measured.
    EXPECT_LT(Crossings(SoundLibrary::Get("explosion"), 0.3f, 1.0f), 1500.0f);
    EXPECT_GT(Crossings(SoundLibrary::Get("impact_metal"), 0, 0.3f), 2000.0f);
    // A tone crosses zero twice per cycle, so half the crossings is roughly its pitch in Hz.
    float siren = Crossings(SoundLibrary::Get("siren")) / 2;
    EXPECT_GT(siren, 600.0f);
    EXPECT_LT(siren, 1500.0f);
    // Different footsteps, not one sound four times.
    auto f1 = SoundLibrary::Get("footstep_1").floatData(), f2 = SoundLibrary::Get("footstep_2").floatData();
    EXPECT_FALSE(std::equal(f1.begin(), f1.begin() + 2000, f2.begin()));
}

TEST(SoundLibraryTest, MadeSoundsAreKeptInTheDataFolderAndDamagedOnesMadeAgain) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("nh-sounds-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    DataFolder::Override(dir);
    // A clip still loaded from an earlier test would be handed out from memory, and no file would
    // appear in the new folder.
    SoundLibrary::ForgetLoaded();
    const AudioClip made = SoundLibrary::Synthesize("cash");
    // This form of std::equal takes both ends, so a clip of another length compares unequal.
    auto same = [&](const AudioClip& c) {
        return c.channels() == made.channels() && c.frequency() == made.frequency() &&
               std::equal(c.floatData().begin(), c.floatData().end(), made.floatData().begin(), made.floatData().end());
    };
    EXPECT_TRUE(same(SoundLibrary::Get("cash")));
    const auto file = dir / "sounds" / "cash.snd";
    ASSERT_TRUE(std::filesystem::exists(file));
    SoundLibrary::ForgetLoaded();
    EXPECT_TRUE(same(SoundLibrary::Get("cash"))) << "read back exactly";
    // Damaged: a flipped sample byte, then a cut file. Both are made again and rewritten.
    for (int damage = 0; damage < 2; ++damage) {
        {
            // Opening for both reading and writing keeps the file's contents. The inner block
            // closes the stream before the file is cut or read again.
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekg(200);
            const char b = char(f.get());
            f.seekp(200);
            // XOR with a non-zero value is sure to change the byte, whatever it was.
            f.put(char(b ^ 0x5a));
        }
        // The second round starts from the file rewritten in the first, and leaves 100 bytes of
        // it.
        if (damage == 1) std::filesystem::resize_file(file, 100);
        SoundLibrary::ForgetLoaded();
        EXPECT_TRUE(same(SoundLibrary::Get("cash"))) << damage;
        // If the cut file hadn't been written again it would still be 100 bytes long.
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << damage;
    }
    SoundLibrary::ForgetLoaded();
    // Later tests in this process would otherwise go on using a folder that is about to be
    // deleted.
    DataFolder::ClearOverride();
    std::filesystem::remove_all(dir);
}

TEST(SoundLibraryTest, UnknownNamesGiveNoClip) {
    EXPECT_FALSE(SoundLibrary::Get("kazoo"));
    EXPECT_EQ(SoundLibrary::GunShotName(0), "shot_pistol");
    EXPECT_EQ(SoundLibrary::GunShotName(4), "shot_rocket_launcher");
    // Indices 0 to 4 name guns; the first one past them gives an empty name.
    EXPECT_TRUE(SoundLibrary::GunShotName(5).empty());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(SoundLibrary::Get(SoundLibrary::GunShotName(i)));
}

}  // namespace
}  // namespace nh
