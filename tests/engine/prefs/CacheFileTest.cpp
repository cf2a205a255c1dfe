#include "engine/prefs/CacheFile.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "tests/engine/prefs/TempFolder.hpp"

namespace nh {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

constexpr CacheKind kKind{"test cache", {'N', 'H', 'T', 'E', 'S', 'T', 'C', 'F'}, 3, 1 << 20};
constexpr uint64_t kKey = 0x1234abcd5678ef00ull;

std::vector<unsigned char> Payload(size_t n = 4096) {
    std::vector<unsigned char> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(i * 7 + 3);
    return p;
}

void WriteBytes(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The payload must start with 0x03, as the writer of this cache always puts it.
std::string FirstByteIsThree(std::span<const unsigned char> p) {
    return !p.empty() && p[0] == 3 ? std::string() : std::string("first byte is not 3");
}

bool Exists(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return out;
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> plant;
};

// Whatever sits under an entry's name, reading it never blocks, never reads more than the cap,
// never hands back bytes that fail the checks, and clears the way for the entry to be made again.
TEST(CacheFile, EveryKindOfBadEntryIsRemovedWithOneLineAndMadeAgain) {
    auto sealed = [](std::vector<unsigned char> payload) { return CacheFile::Encode(kKind, kKey, payload); };
    auto patched = [&](size_t at, unsigned char x) {
        return [=](const fs::path& f) {
            auto b = sealed(Payload());
            b[at] ^= x;
            WriteBytes(f, b);
        };
    };
    const Damage cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a link to a good file",
         [&](const fs::path& f) {
             WriteBytes(f.string() + ".real", sealed(Payload()));
             fs::create_symlink(f.string() + ".real", f);
         }},
        {"a sparse 3 GiB file",
         [](const fs::path& f) {
             int fd = ::open(f.c_str(), O_WRONLY | O_CREAT, 0644);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, off_t(3) << 30), 0);
             ::close(fd);
         }},
        {"a header promising more than the cap",
         [&](const fs::path& f) {
             auto b = sealed(Payload());
             b[24 + 5] = 0x40;  // payload size field
             WriteBytes(f, b);
         }},
        {"truncated",
         [&](const fs::path& f) {
             auto b = sealed(Payload());
             b.erase(b.end() - 9, b.end());
             WriteBytes(f, b);
         }},
        {"shorter than the envelope", [&](const fs::path& f) { WriteBytes(f, {'N', 'H'}); }},
        {"trailing bytes",
         [&](const fs::path& f) {
             auto b = sealed(Payload());
             b.push_back(0);
             WriteBytes(f, b);
         }},
        {"foreign magic", patched(0, 0x20)},
        {"another version", patched(8, 1)},
        {"another key", patched(16, 1)},
        {"a flipped payload byte", patched(CacheFile::kEnvelopeSize + 100, 0x10)},
        {"forged with a valid checksum",
         [&](const fs::path& f) {
             auto p = Payload();
             p[0] = 9;
             WriteBytes(f, sealed(p));
         }},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path file = dir / "entry.bin";
        c.plant(file);
        Log::Capture log;
        std::vector<unsigned char> got{1, 2, 3};
        std::string why;
        EXPECT_EQ(CacheFile::Read(file, kKind, kKey, got, FirstByteIsThree, &why), CacheFile::Result::Rejected);
        EXPECT_TRUE(got.empty());
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(log.Count("rejected"), 1) << ::testing::PrintToString(log.lines());
        EXPECT_FALSE(Exists(file)) << "the bad entry is gone";
        EXPECT_TRUE(fs::exists("/dev/zero"));

        ASSERT_TRUE(CacheFile::Write(file, kKind, kKey, Payload()));
        EXPECT_EQ(CacheFile::Read(file, kKind, kKey, got, FirstByteIsThree), CacheFile::Result::Loaded);
        EXPECT_EQ(got, Payload());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    }
}

TEST(CacheFile, AMissingEntryIsMissingAndAGoodOneLoadsQuietly) {
    TempFolder dir;
    std::vector<unsigned char> got;
    Log::Capture log;
    EXPECT_EQ(CacheFile::Read(dir / "none.bin", kKind, kKey, got), CacheFile::Result::Missing);
    EXPECT_EQ(CacheFile::Read(dir / "no" / "folder.bin", kKind, kKey, got), CacheFile::Result::Missing);
    ASSERT_TRUE(CacheFile::Write(dir / "sub" / "e.bin", kKind, kKey, Payload(0)));
    EXPECT_EQ(CacheFile::Read(dir / "sub" / "e.bin", kKind, kKey, got), CacheFile::Result::Loaded);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

// Read into the caller's storage: the payload lands there checked; a size the caller refuses
// is damage like any other, removed with one line.
TEST(CacheFile, APayloadReadIntoTheCallersStorageOrRefusedByIt) {
    TempFolder dir;
    const fs::path file = dir / "e.bin";
    ASSERT_TRUE(CacheFile::Write(file, kKind, kKey, Payload()));
    std::vector<unsigned char> storage;
    auto into = [&](size_t n) {
        storage.resize(n);
        return storage.data();
    };
    EXPECT_EQ(CacheFile::ReadInto(file, kKind, kKey, into, FirstByteIsThree), CacheFile::Result::Loaded);
    EXPECT_EQ(storage, Payload());
    Log::Capture log;
    EXPECT_EQ(CacheFile::ReadInto(file, kKind, kKey, [](size_t) -> unsigned char* { return nullptr; }),
              CacheFile::Result::Rejected);
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(log.lines().size(), 1u);
}

// Raises the file size limit back on every way out of the test.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit lim = saved;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, SIG_DFL);
    }
    rlimit saved{};
};

// A write that fails half way (here a file size limit, which fails writes as a full disk does)
// takes its temporary file with it, so failures cannot pile up and hold the disk; leftovers of
// writers that died are swept when the folder is next written.
TEST(CacheFile, NoTemporaryFileOutlivesAFailedWrite) {
    TempFolder dir;
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    WriteBytes(dir / ("old.bin.tmp-" + std::to_string(gone) + "-0"), Payload(64));
    WriteBytes(dir / "older.pcm.tmp", Payload(64));  // the name an earlier version left behind
    WriteBytes(dir / "keep.bin", Payload(64));
    Log::Capture log;
    {
        FileSizeLimit limit(8192);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(CacheFile::Write(dir / "big.bin", kKind, kKey, Payload(64 << 10)));
    }
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"keep.bin"});
    EXPECT_EQ(log.Count("could not write"), 1) << "logged once, not per failure";
}

// The free space that is left belongs to the progress save: a cache that would eat into the
// margin is not written, and the store still saves.
TEST(CacheFile, ANearlyFullDiskKeepsItsRoomForTheProgressSave) {
    TempFolder dir;
    std::vector<fs::path> asked;
    CacheFile::SetFreeSpaceQuery([&](const fs::path& folder) -> std::optional<uint64_t> {
        asked.push_back(folder);
        return CacheFile::kFreeSpaceMargin + 1000;
    });
    Log::Capture log;
    EXPECT_FALSE(CacheFile::Write(dir / "cache" / "a.bin", kKind, kKey, Payload(4096)));
    EXPECT_FALSE(CacheFile::Write(dir / "cache" / "b.bin", kKind, kKey, Payload(4096)));
    EXPECT_TRUE(CacheFile::Write(dir / "cache" / "small.bin", kKind, kKey, Payload(100)));  // still fits
    CacheFile::SetFreeSpaceQuery({});
    EXPECT_EQ(Names(dir / "cache"), std::vector<std::string>{"small.bin"});
    EXPECT_EQ(log.Count("kept for saving progress"), 1);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], dir / "cache");

    PrefsStore store(dir / "progress.store");
    store.SetInt("LevelsDone", 4);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(PrefsStore(dir / "progress.store").GetInt("LevelsDone"), 4);
}

}  // namespace
}  // namespace nh
