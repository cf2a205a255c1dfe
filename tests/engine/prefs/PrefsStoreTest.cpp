/*
 * Tests an integer key-value store that lives in memory and is saved to one text file,
 * progress.store, in a folder of its own for each test. Constructing the store loads the file,
 * changes stay in memory until Flush, and a second store built on the same path shows what a
 * restart would see. Many tests serialize known keys, alter the text, plant it as the file and
 * check what loading keeps, reports and sets aside. A Log::Capture has to exist before the store
 * whose messages it counts, since loading already logs. The failed-flush modes change limits of
 * the whole process or of the folder, so they must be undone before the test goes on.
 */
#include "engine/prefs/PrefsStore.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Log.hpp"
#include "tests/engine/prefs/TempFolder.hpp"

namespace nh {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    // A file that cannot be opened gives an empty string, the same as an empty file, so callers
    // that compare with known non-empty bytes also prove that the file is there.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    // Binary mode keeps "\r\n" and NUL bytes exactly as given, which the damage and CRLF tests
    // depend on. The stream closes on return, so the bytes are in the file before a store opens
    // it.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int CountContaining(const Log::Capture& cap, std::string_view text) { return cap.Count(text); }

// Files in `dir` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    // Directory order is unspecified, so callers may rely on how many paths come back but not on
    // their order.
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            out.push_back(e.path());
    return out;
}

// Reads, writes and deletes act on memory at once, with 0 or the caller's default for absent keys.
TEST(PrefsStore, AbsentKeysReadZeroOrTheDefaultAndWritesShowAtOnce) {
    TempFolder dir;
    PrefsStore store(dir / "progress.store");
    EXPECT_EQ(store.GetInt("CashReward"), 0);
    EXPECT_EQ(store.GetInt("CashReward", 7), 7);
    EXPECT_FALSE(store.HasKey("CashReward"));
    EXPECT_FALSE(fs::exists(dir / "progress.store"));  // loading a fresh store writes nothing

    store.SetInt("CashReward", 500);
    EXPECT_EQ(store.GetInt("CashReward"), 500);
    EXPECT_EQ(store.GetInt("CashReward", 7), 500);
    EXPECT_TRUE(store.HasKey("CashReward"));
    EXPECT_FALSE(store.HasKey("cashreward"));  // case-sensitive
    // Read, add and write back is how a counter grows: 500 + 500 must show as 1000 with no flush
    // between.
    store.SetInt("CashReward", store.GetInt("CashReward") + 500);
    EXPECT_EQ(store.GetInt("CashReward"), 1000);
    store.SetInt("Stored0", 0);
    EXPECT_TRUE(store.HasKey("Stored0"));
    EXPECT_EQ(store.GetInt("Stored0", 9), 0);  // a stored 0 is not absent

    store.DeleteKey("CashReward");
    EXPECT_FALSE(store.HasKey("CashReward"));
    EXPECT_EQ(store.GetInt("CashReward", 3), 3);
    store.DeleteAll();
    EXPECT_EQ(store.size(), 0u);
}

TEST(PrefsStore, FlushSurvivesARestartAndUnflushedChangesDoNot) {
    TempFolder dir;
    const fs::path file = dir / "progress.store";
    {
        PrefsStore store(file);
        store.SetInt("CashReward", 1500);
        // The two ends of the int range catch a writer or parser that loses the sign of INT_MIN or
        // overflows on its magnitude, which is one more than INT_MAX.
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetInt("gone", 4);
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(store.dirty());
        // The first flush has already put this key on disk, so the second must drop it from the
        // file as well as add LevelsDone. A flush that merged with the old file would bring it
        // back.
        store.DeleteKey("gone");
        store.SetInt("LevelsDone", 3);
        ASSERT_TRUE(store.Flush());
        // Leaving the scope destroys the store without saving, so the reload below must find 3,
        // the value of the last flush, and not 99.
        store.SetInt("LevelsDone", 99);  // never flushed
    }
    PrefsStore again(file);
    EXPECT_EQ(again.GetInt("CashReward"), 1500);
    EXPECT_EQ(again.GetInt("min"), INT_MIN);
    EXPECT_EQ(again.GetInt("max"), INT_MAX);
    EXPECT_EQ(again.GetInt("LevelsDone"), 3);
    EXPECT_FALSE(again.HasKey("gone"));
    // CashReward, min, max and LevelsDone remain. The count would expose an extra key that the
    // lookups above do not ask about.
    EXPECT_EQ(again.size(), 4u);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    // Saving no keys still has to replace the old file with a loadable one. A zero-byte file would
    // not do, since the Empty case below treats that as damage.
    again.DeleteAll();
    ASSERT_TRUE(again.Flush());
    EXPECT_EQ(PrefsStore(file).size(), 0u);
}

TEST(PrefsStore, AnyKeyStringRoundTrips) {
    // The keys mimic the file's own syntax (a header, a footer, line breaks, spaces, percent
    // signs) or hold bytes that text handling tends to lose. The NUL key needs its explicit length
    // of 10, because a plain C string would end after "nul". The three spellings of CashReward
    // must stay three keys.
    const std::vector<std::string> keys = {
        "",
        " ",
        "two words",
        "trailing ",
        "a=b",
        "=",
        "line\nbreak",
        "\r\n",
        "tab\there",
        "%",
        "%41",
        "100%",
        "-1 2 3",
        "END 00000000",
        "NHPREFS 1",
        std::string("nul\0inside", 10),
        "\x01\x7f\xff",
        "Ünïcødé ключ 鍵 🎮",
        "CashReward",
        "cashreward",
        "CASHREWARD",
        std::string(2000, 'k'),
    };
    TempFolder dir;
    const fs::path file = dir / "progress.store";
    {
        PrefsStore store(file);
        // Values run in steps of 1000 from -7, so no two keys share one and a mix-up between keys
        // shows as a wrong value.
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], int(i) * 1000 - 7);
        // Checked before the flush, so that keys merged in memory are told apart from keys lost in
        // the file.
        ASSERT_EQ(store.size(), keys.size());
        ASSERT_TRUE(store.Flush());
    }
    Log::Capture cap;
    PrefsStore again(file);
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(again.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_TRUE(again.HasKey(keys[i]));
        EXPECT_EQ(again.GetInt(keys[i]), int(i) * 1000 - 7);
    }
}

// ---- damage ---------------------------------------------------------------

struct DamageCase {
    const char* name;
    // Takes the text of a good store and returns the bytes to plant in its place.
    std::function<std::string(const std::string&)> damage;
    int minKept;  // of the 60 keys written
};

// GoogleTest finds this overload through the parameter's namespace and uses it in test listings
// and failures. Without it the struct would be printed as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PrefsStoreDamage : public ::testing::TestWithParam<DamageCase> {};

// The transparent comparator lets the tests look up a string_view without building a string.
// Values go from -100 for "key 0" to 2083 for "key 59", all different, so a value that lands under
// the wrong key is noticed.
std::map<std::string, int32_t, std::less<>> SixtyKeys() {
    std::map<std::string, int32_t, std::less<>> m;
    for (int i = 0; i < 60; ++i) m["key " + std::to_string(i)] = i * 37 - 100;
    return m;
}

TEST_P(PrefsStoreDamage, IsSetAsideAndEveryReadableKeyIsKept) {
    const auto& c = GetParam();
    const auto original = SixtyKeys();
    TempFolder dir;
    const fs::path file = dir / "progress.store";
    const std::string damaged = c.damage(PrefsStore::Serialize(original));
    WriteFile(file, damaged);

    // Starts before the store is built because the damage is reported during loading.
    Log::Capture cap;
    PrefsStore store(file);
    // Reported once, and the damaged bytes are kept aside untouched.
    EXPECT_EQ(CountContaining(cap, "damaged"), 1) << ::testing::PrintToString(cap.lines());
    ASSERT_FALSE(store.setAsidePath().empty());
    EXPECT_EQ(store.setAsidePath().parent_path(), dir.path());
    EXPECT_NE(store.setAsidePath().filename().string().find("progress.store.damaged-"), std::string::npos);
    // A byte-for-byte match means the set-aside copy still holds whatever the parser could not
    // read, so nothing is lost for a later manual recovery.
    EXPECT_EQ(ReadFile(store.setAsidePath()), damaged);

    // Nothing invented, nothing readable dropped.
    int kept = 0;
    // Walks what was loaded rather than what was written: this catches invented keys, which a
    // lookup of the 60 known names would miss. Even the cases with a minimum of 0 are held to
    // this.
    store.ForEach([&](std::string_view k, int v) {
        auto it = original.find(k);
        ASSERT_NE(it, original.end()) << "invented key " << k;
        EXPECT_EQ(v, it->second) << k;
        ++kept;
    });
    // A lower bound, since the exact loss depends on where the damage falls among the records.
    EXPECT_GE(kept, c.minKept);

    // The readable keys were written back at once: a clean load sees them without a new report.
    cap.Clear();
    // Loads the same path again. If the first load had only moved the damaged file away, this
    // store would be empty; if it had written back something malformed, there would be a second
    // report and a second set-aside file.
    PrefsStore reloaded(file);
    EXPECT_TRUE(cap.lines().empty()) << ::testing::PrintToString(cap.lines());
    EXPECT_TRUE(reloaded.setAsidePath().empty());
    EXPECT_EQ(int(reloaded.size()), kept);
    EXPECT_EQ(FilesStartingWith(dir.path(), "progress.store.damaged-").size(), 1u);
}

std::string FlipMiddleByte(const std::string& s) {
    std::string d = s;
    // XOR with a non-zero mask is certain to change the byte. If it hits a line break, two records
    // run together and both may be lost, hence the minimum of 60 - 2 = 58.
    d[d.size() / 2] ^= 0x04;
    return d;
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores, without spaces. The number after each function is the least count of keys that must
// survive: cutting the text in half leaves about 30 of 60, and 25 allows for the header and uneven
// record lengths.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsStoreDamage,
    ::testing::Values(
        DamageCase{"TruncatedMidRecord", [](const std::string& s) { return s.substr(0, s.size() / 2 + 3); },
                   25},
        DamageCase{"TruncatedAtRecordEnd",
                   [](const std::string& s) {
                       std::string d = s.substr(0, s.size() / 2);
                       // Keeps the last line break, so the final record is whole and the damage
                       // shows only in what is missing after it.
                       return d.substr(0, d.rfind('\n') + 1);
                   },
                   25},
        DamageCase{"MissingEnding", [](const std::string& s) { return s.substr(0, s.rfind("END ")); }, 60},
        DamageCase{"GarbageBytesInTheMiddle",
                   [](const std::string& s) {
                       std::string d = s;
                       // The generator's output for a given seed is fixed by the C++ standard, so
                       // the same garbage is planted on every run and platform.
                       std::mt19937 rng(7);
                       for (size_t i = 0; i < 24; ++i) d[d.size() / 2 + i] = char(rng());
                       return d;
                   },
                   55},
        DamageCase{"FlippedByteInTheMiddle", FlipMiddleByte, 58},
        DamageCase{"HeaderDestroyed", [](const std::string& s) { return "\x89PNG" + s.substr(4); }, 60},
        DamageCase{"GarbageAppended", [](const std::string& s) { return s + "\x01\x02junk"; }, 60},
        DamageCase{"Empty", [](const std::string&) { return std::string(); }, 0},
        DamageCase{"AllGarbage",
                   [](const std::string& s) {
                       std::string d(s.size(), '\0');
                       std::mt19937 rng(3);
                       for (auto& ch : d) ch = char(rng());
                       return d;
                   },
                   0}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(PrefsStore, AnUnreadableFileIsMovedAsideAndSavingStillWorks) {
    TempFolder dir;
    const fs::path file = dir / "progress.store";
    fs::create_directories(file / "inside");  // a folder where the file should be cannot be read as one
    Log::Capture cap;
    PrefsStore store(file);
    EXPECT_EQ(cap.Count("damaged"), 1);
    EXPECT_EQ(store.size(), 0u);
    ASSERT_FALSE(store.setAsidePath().empty());
    // The inner folder marks the planted one: finding it under the new name shows that the
    // obstacle was moved with its contents, not deleted or replaced.
    EXPECT_TRUE(fs::is_directory(store.setAsidePath() / "inside"));
    store.SetInt("CashReward", 5);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(PrefsStore(file).GetInt("CashReward"), 5);
}

// ---- failed flushes -------------------------------------------------------

// Makes the next flush of a store on <dir>/progress.store fail; returns "" when it can, else why not.
struct FailureMode {
    const char* name;
    // A non-empty return skips the test, so a mode that cannot take effect here does not count as
    // a pass or a failure.
    std::function<std::string(const fs::path& dir)> induce;
    std::function<void(const fs::path& dir)> undo;
};

bool CanCreateFileIn(const fs::path& dir) {
    // Tries a real creation instead of reading the permission bits, because root may write to a
    // folder whose mode forbids it. O_EXCL makes sure the probe creates a new file and does not
    // just open an old one.
    fs::path probe = dir / "probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

void PrintTo(const FailureMode& m, std::ostream* os) { *os << m.name; }

class PrefsStoreFailedFlush : public ::testing::TestWithParam<FailureMode> {};

TEST_P(PrefsStoreFailedFlush, KeepsThePreviousFileAndRetriesLater) {
    const auto& mode = GetParam();
    TempFolder dir;
    const fs::path file = dir / "progress.store";
    {
        PrefsStore old(file);
        old.SetInt("CashReward", 100);
        ASSERT_TRUE(old.Flush());
    }
    // The last good save, which must still be on disk byte for byte after the failed one.
    const std::string before = ReadFile(file);

    PrefsStore store(file);
    store.SetInt("CashReward", 250);
    for (int i = 0; i < 200; ++i)
        store.SetInt("padding " + std::to_string(i), i);  // more than any small limit

    std::string cannot = mode.induce(dir.path());
    if (!cannot.empty()) {
        // Undone before the skip returns, otherwise a read-only folder would get in the way of
        // removing the temporary folder.
        mode.undo(dir.path());
        GTEST_SKIP() << cannot;
    }
    Log::Capture cap;
    bool ok = store.Flush();
    // Undone before anything is checked, as a failed assertion leaves the test at once and would
    // let the limit or the permissions leak into later tests.
    mode.undo(dir.path());

    EXPECT_FALSE(ok);
    ASSERT_EQ(cap.lines().size(), 1u) << ::testing::PrintToString(cap.lines());
    EXPECT_NE(cap.lines()[0].find("could not save progress"), std::string::npos) << cap.lines()[0];
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(store.GetInt("CashReward"), 250);  // memory keeps the newer values
    // Still dirty after the failure, so the next flush knows it has something to write. Clearing
    // the flag too early would lose these changes silently.
    EXPECT_TRUE(store.dirty());
    EXPECT_FALSE(fs::exists(file.string() + ".tmp") && fs::is_regular_file(file.string() + ".tmp"));

    // Once the cause is gone, the next flush saves everything.
    EXPECT_TRUE(store.Flush());
    PrefsStore reloaded(file);
    EXPECT_EQ(reloaded.GetInt("CashReward"), 250);
    EXPECT_EQ(reloaded.GetInt("padding 199"), 199);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PrefsStoreFailedFlush,
    ::testing::Values(
        FailureMode{
            "ReadOnlyFolder",
            [](const fs::path& dir) -> std::string {
                ::chmod(dir.c_str(), 0500);
                // The folder stays listable with mode 0500 but takes no new entries, which stops a
                // temporary file from being created in it.
                if (CanCreateFileIn(dir))
                    return "a read-only folder does not stop this user (root); the other modes cover it";
                return "";
            },
            [](const fs::path& dir) { ::chmod(dir.c_str(), 0700); }},
        // A file size limit fails writes with EFBIG, as a full disk fails them with ENOSPC, and it
        // works for root too.
        FailureMode{"DiskFull",
                    [](const fs::path&) -> std::string {
                        ::signal(SIGXFSZ, SIG_IGN);
                        rlimit lim{};
                        ::getrlimit(RLIMIT_FSIZE, &lim);
                        // The names of the 200 padding keys alone take 2090 bytes, so the save is
                        // sure to cross 512. SIGXFSZ is ignored first because its default action
                        // would kill the test process instead of letting the write fail.
                        lim.rlim_cur = 512;
                        ::setrlimit(RLIMIT_FSIZE, &lim);
                        return "";
                    },
                    [](const fs::path&) {
                        rlimit lim{};
                        ::getrlimit(RLIMIT_FSIZE, &lim);
                        // Raising the soft limit as far as the hard one needs no privilege, which
                        // is why the mode lowers only the soft limit.
                        lim.rlim_cur = lim.rlim_max;
                        ::setrlimit(RLIMIT_FSIZE, &lim);
                        ::signal(SIGXFSZ, SIG_DFL);
                    }},
        // Debris in the way of the temporary file.
        FailureMode{"TemporaryNameTaken",
                    [](const fs::path& dir) -> std::string {
                        // The folder is not empty, so neither unlink nor rmdir can clear it away
                        // and the temporary name stays blocked until the undo.
                        fs::create_directories(dir / "progress.store.tmp" / "debris");
                        return "";
                    },
                    [](const fs::path& dir) { fs::remove_all(dir / "progress.store.tmp"); }}),
    [](const ::testing::TestParamInfo<FailureMode>& info) { return std::string(info.param.name); });

TEST(PrefsStore, FlushWithoutAUsableFolderFailsAndLogsOnce) {
    TempFolder dir;
    WriteFile(dir / "plainfile", "not a folder");
    // One folder does not exist and the other path runs through a plain file, so opening fails for
    // two different reasons.
    const std::vector<fs::path> files = {dir / "missing" / "progress.store",
                                         dir / "plainfile" / "progress.store"};
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        Log::Capture cap;
        PrefsStore store(file);
        store.SetInt("CashReward", 1);
        EXPECT_FALSE(store.Flush());
        // The capture covers loading as well as flushing, so one line also means that a store file
        // which is not there loads without complaint.
        EXPECT_EQ(cap.lines().size(), 1u) << ::testing::PrintToString(cap.lines());
        EXPECT_EQ(store.GetInt("CashReward"), 1);
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_EQ(ReadFile(dir / "plainfile"), "not a folder");
}

// ---- crash safety ---------------------------------------------------------

// A process killed at any moment while flushing leaves either the previous or the new store,
// whole: every key holds the same generation, and generations never go back.
TEST(PrefsStore, KillDuringRepeatedFlushesLeavesOldOrNewStoreWhole) {
    TempFolder dir;
    const fs::path file = dir / "progress.store";
    constexpr int kKeys = 150;
    // Every third key holds a space and a line break, and all keys hold "=", so a torn file would
    // be cut inside awkward records too.
    auto keyName = [](int i) { return "key=" + std::to_string(i) + (i % 3 == 0 ? " \n odd" : ""); };
    // Kill within a couple of flush times, so the kills land before, inside and between flushes
    // on fast and slow disks alike.
    std::vector<double> flushUs;
    // Writes generations -5 up to 0, timing each flush. The last one leaves 0 on disk, which is
    // where lastGeneration starts.
    for (int g = 5; g >= 0; --g) {
        PrefsStore seed(file);
        for (int i = 0; i < kKeys; ++i) seed.SetInt(keyName(i), g == 0 ? 0 : -g);
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(seed.Flush());
        flushUs.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(flushUs.begin(), flushUs.end());
    // Takes the upper middle of the six times, so one slow flush does not stretch the range,
    // doubles it and keeps it within 2 to 50 ms. A middle time of 4000 us gives 8000; one of 300
    // us gives 600, raised to 2000.
    const int maxDelayUs = std::clamp(int(flushUs[flushUs.size() / 2] * 2), 2000, 50000);

    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, maxDelayUs);
    int lastGeneration = 0, runsThatAdvanced = 0;
    const int kRuns = 300;
    for (int run = 0; run < kRuns; ++run) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child has its own copy of memory after the fork, so this silences the child and
            // not the parent.
            Log::SetQuiet(true);
            ::close(ready[0]);
            PrefsStore store(file);
            // Start the clock once loading is done, so the kills spread over the flushes.
            if (::write(ready[1], "r", 1) != 1)
                ::_exit(4);
            // Goes on from the generation found on disk, so numbers keep rising across runs. The
            // loop has no normal end: the child leaves it through the kill or _exit, and _exit
            // keeps it from running the parent's test code and cleanup.
            for (int g = store.GetInt(keyName(0)) + 1;; ++g) {
                for (int i = 0; i < kKeys; ++i) store.SetInt(keyName(i), g);
                if (!store.Flush() || !store.setAsidePath().empty())
                    ::_exit(3);
            }
        }
        ::close(ready[1]);
        char byte;
        // Blocks until the child has loaded. The parent has closed its own write end, so a child
        // that dies early gives end of file here instead of a wait without end.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer died while loading";
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child to be gone ensures that nothing writes to the file while the
        // parent loads it. Ending by a signal is the expected outcome; statuses 3 and 4 mean the
        // child gave up by itself.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer stopped by itself with status " << WEXITSTATUS(status);

        Log::Capture cap;
        PrefsStore store(file);
        ASSERT_TRUE(cap.lines().empty()) << "run " << run << ": " << ::testing::PrintToString(cap.lines());
        ASSERT_EQ(store.size(), size_t(kKeys)) << "run " << run;
        // Key 0 sets the generation and the other 149 must agree. A mix of two generations would
        // mean that a flush had been applied in part.
        const int g = store.GetInt(keyName(0));
        for (int i = 1; i < kKeys; ++i)
            ASSERT_EQ(store.GetInt(keyName(i)), g) << "run " << run << " key " << i;
        // What an earlier run read from disk had been saved, so a later kill may leave the file
        // unchanged or newer but not older.
        ASSERT_GE(g, lastGeneration) << "run " << run << ": a flushed generation was lost";
        if (g > lastGeneration)
            ++runsThatAdvanced;
        lastGeneration = g;
    }
    // The kills must have landed among the flushes, not only before the first one.
    EXPECT_GT(runsThatAdvanced, kRuns / 10);
    std::printf("kills within %d us: %d of %d runs saw a newer generation, reaching %d\n", maxDelayUs,
                runsThatAdvanced, kRuns, lastGeneration);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "progress.store.damaged-").empty());
}

// ---- stores from elsewhere and hostile folders ------------------------------

std::map<std::string, int32_t, std::less<>> TwentyFiveKeys() {
    std::map<std::string, int32_t, std::less<>> m;
    for (int i = 0; i < 25; ++i) m["Key" + std::to_string(i)] = i * 1000 - 7;
    return m;
}

// A store edited or synced through another system, or with records after a stray footer,
// still yields every intact record; only a store that is not as we write it is set aside.
TEST(PrefsStore, CrlfAndStrayFooterStoresKeepEveryIntactRecord) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> change;
        // Whether loading should treat the text as damaged. Changed line endings alone are
        // accepted; a footer in the wrong place is not, though its records are still kept.
        bool setAside;
    };
    auto crlf = [](const std::string& s) {
        std::string d;
        for (char c : s) d += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return d;
    };
    auto footerAt = [](const std::string& s, size_t lineNo) {
        size_t at = 0;
        // Steps past lineNo line breaks, the header's included, so 5 puts the footer after the
        // header and four records, with 21 records still to come.
        for (size_t i = 0; i < lineNo; ++i) at = s.find('\n', at) + 1;
        return s.substr(0, at) + "END 0badf00d\n" + s.substr(at);
    };
    const Case cases[] = {
        {"CRLF endings", crlf, false},
        {"CRLF endings and a trailing blank line", [&](const std::string& s) { return crlf(s) + "\r\n"; }, false},
        {"a stray footer after the first records", [&](const std::string& s) { return footerAt(s, 5); }, true},
        {"records after the real footer",
         [&](const std::string& s) {
             const size_t cut = s.find('\n', s.find('\n', s.find('\n') + 1) + 1) + 1;  // header and two records
             const size_t end = s.rfind("END ");
             // Moves the genuine footer up behind two records, leaving 23 after it. A reader that
             // stopped at the first footer would return 2 keys instead of 25.
             return s.substr(0, cut) + s.substr(end) + s.substr(cut, end - cut);
         },
         true},
        {"CRLF and a stray footer", [&](const std::string& s) { return crlf(footerAt(s, 12)); }, true},
    };
    const auto keys = TwentyFiveKeys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path file = dir / "progress.store";
        WriteFile(file, c.change(PrefsStore::Serialize(keys)));
        Log::Capture cap;
        PrefsStore store(file);
        EXPECT_EQ(int(store.size()), 25);
        // No stored value is -1 (they run -7, 993, 1993 and so on), so a missing key cannot pass
        // for a present one.
        for (const auto& [k, v] : keys) EXPECT_EQ(store.GetInt(k, -1), v) << k;
        EXPECT_EQ(!store.setAsidePath().empty(), c.setAside);
        EXPECT_EQ(cap.Count("damaged"), c.setAside ? 1 : 0) << ::testing::PrintToString(cap.lines());
        // Key0 holds -7, so this is a real change and gives the flush something to write.
        store.SetInt("Key0", 1);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(ReadFile(file).find('\r'), std::string::npos) << "written back as we write it";
        EXPECT_EQ(PrefsStore(file).size(), 25u);
    }
}

// Something other than a file under the store's name never blocks the start or gets read: it
// is kept aside with a message and saving goes on in a fresh file.
TEST(PrefsStore, ANonRegularStoreIsSetAsideWithoutBlocking) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
    };
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so a store
    // that simply opened and read either one would hang here.
    const Case cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path file = dir / "progress.store";
        c.plant(file);
        Log::Capture cap;
        PrefsStore store(file);
        EXPECT_EQ(store.size(), 0u);
        EXPECT_EQ(cap.Count("not a regular file"), 1) << ::testing::PrintToString(cap.lines());
        ASSERT_FALSE(store.setAsidePath().empty());
        // Looks at the entry itself without following it, so the check is about the link that was
        // moved and not the device it points to.
        EXPECT_TRUE(fs::exists(fs::symlink_status(store.setAsidePath())));
        store.SetInt("CashReward", 5);
        ASSERT_TRUE(store.Flush());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(PrefsStore(file).GetInt("CashReward"), 5);
    }
    EXPECT_TRUE(fs::exists("/dev/zero"));
}

// A link planted under the temporary file's name must not aim the save at its target.
TEST(PrefsStore, APlantedTemporaryLinkIsNotFollowed) {
    TempFolder dir;
    const fs::path file = dir / "progress.store";
    WriteFile(dir / "victim", "precious");
    // Writing through this link would overwrite the victim. The save has to clear the link or
    // refuse to follow it, and must still succeed.
    fs::create_symlink(dir / "victim", file.string() + ".tmp");
    PrefsStore store(file);
    store.SetInt("CashReward", 42);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadFile(dir / "victim"), "precious");
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".tmp")));
    // Also rules out the link having been renamed into place as the store.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(PrefsStore(file).GetInt("CashReward"), 42);
}

// ---- fuzz -----------------------------------------------------------------

// A fixed run of seeded mutations of a real store: the reader never crashes, never invents a key
// or a value, keeps every record the mutation did not touch, and what it keeps writes back whole.
TEST(PrefsStoreFuzz, MutatedStoresKeepEveryUntouchedRecordAndInventNothing) {
    const auto original = TwentyFiveKeys();
    const std::string text = PrefsStore::Serialize(original);
    std::mt19937 rng(0x5eed);
    // Gives an index from 0 to n - 1, so n has to be at least 1 for the range to mean anything.
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    const char* const pieces[] = {"\n", "\r\n", "END ", "END 00000000\n", "%", " ", "\0", "\xff\xfe", "NHPREFS 1\n"};
    TempFolder dir;
    constexpr int kInputs = 20000;
    for (int n = 0; n < kInputs; ++n) {
        std::string m = text;
        // An upper estimate of how many records the edits may have spoiled. It may be too high,
        // which only loosens the check below, but must not be too low.
        int linesTouched = 0;
        const int edits = 1 + int(pick(3));
        for (int e = 0; e < edits; ++e) {
            const size_t at = pick(m.size() + 1);
            switch (pick(6)) {
                case 0:  // flip bits of one byte
                    // The mask is 1 to 255, never 0, so a byte that is hit really changes. Two
                    // lines are counted because the byte may be the break between them.
                    if (at < m.size()) m[at] = char(m[at] ^ char(1 + pick(255)));
                    linesTouched += 2;
                    break;
                case 1:  // insert a piece of syntax
                    m.insert(at, pieces[pick(std::size(pieces))]);
                    linesTouched += 2;
                    break;
                case 2: {  // cut a range
                    const size_t len = std::min(m.size() - std::min(at, m.size()), pick(40));
                    // A cut through one line break joins two lines and is counted as 2 + 1 = 3, so
                    // the estimate stays above the real loss.
                    linesTouched += 2 + int(std::count(m.begin() + long(std::min(at, m.size())),
                                                       m.begin() + long(std::min(at, m.size()) + len), '\n'));
                    m.erase(std::min(at, m.size()), len);
                    break;
                }
                case 3:  // truncate
                    linesTouched += 1 + int(std::count(m.begin() + long(std::min(at, m.size())), m.end(), '\n'));
                    m.resize(std::min(at, m.size()));
                    break;
                case 4: {  // copy a line elsewhere
                    // Finds the start of a random line; when there is no earlier break, npos + 1
                    // wraps to 0, the start of the text. The copy goes in at a line start, so no
                    // existing line is split and nothing is added to the count.
                    const size_t from = m.rfind('\n', pick(m.size())) + 1;
                    const size_t to = m.find('\n', from);
                    if (to != std::string::npos) m.insert(m.rfind('\n', at) + 1, m.substr(from, to - from + 1));
                    break;
                }
                default:  // line endings from another system
                    // The search resumes two places on, past the inserted "\r" and the "\n" it
                    // precedes; resuming at the same break would never end. Nothing is counted, so
                    // these endings must not cost a record.
                    for (size_t i = m.find('\n'); i != std::string::npos; i = m.find('\n', i + 2)) m.insert(i, "\r");
                    break;
            }
        }
        std::map<std::string, int32_t, std::less<>> got;
        int damaged = 0;
        PrefsStore::Parse(m, got, &damaged);
        for (const auto& [k, v] : got) {
            auto it = original.find(k);
            ASSERT_NE(it, original.end()) << "input " << n << " invented key " << k;
            ASSERT_EQ(v, it->second) << "input " << n << " key " << k;
        }
        // A single flipped byte must leave at least 25 - 2 = 23 keys, and three flips at least 19.
        ASSERT_GE(int(got.size()), 25 - linesTouched) << "input " << n << ": an untouched record was dropped\n" << ::testing::PrintToString(m);
        std::map<std::string, int32_t, std::less<>> again;
        // Writes the salvaged keys and parses them strictly: success means the result counts as
        // undamaged, so a repaired store is not reported again.
        ASSERT_TRUE(PrefsStore::Parse(PrefsStore::Serialize(got), again)) << "input " << n;
        ASSERT_EQ(again, got);
        // Now and then the whole load: set aside, written back, clean on the next start.
        if (n % 400 == 0) {
            // Runs for 50 of the 20000 inputs, as this part touches the disk. Each has its own
            // folder, so files set aside for one input cannot affect another.
            const fs::path file = dir / ("fuzz" + std::to_string(n)) / "progress.store";
            fs::create_directories(file.parent_path());
            WriteFile(file, m);
            Log::Capture quiet;
            PrefsStore loaded(file);
            ASSERT_EQ(loaded.size(), got.size()) << "input " << n;
            // The first load may well report damage, so its messages are dropped and just the
            // second start has to be silent.
            quiet.Clear();
            ASSERT_EQ(PrefsStore(file).size(), got.size());
            ASSERT_TRUE(quiet.lines().empty()) << "input " << n << ": " << ::testing::PrintToString(quiet.lines());
        }
    }
}

}  // namespace
}  // namespace nh
