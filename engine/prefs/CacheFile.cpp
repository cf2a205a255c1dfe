/*
 * Stores and loads cache entries as single checked files, treating whatever it finds on disk as
 * possibly damaged. Reading goes from cheap checks to costly ones: file type and size, then the
 * envelope, then the payload with its checksum and the caller's validator. Each refusal ends in
 * Reject, which logs, removes the entry and tells the caller to build it again. Writing sweeps old
 * temporaries, checks free space, fills a temporary file and renames it into place. The free-space
 * query and the record of swept folders are shared by all threads, each under its own mutex.
 */
#include "engine/prefs/CacheFile.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/core/Log.hpp"

namespace nh {

namespace {

namespace fs = std::filesystem;

// Envelope: magic[8], version u32, reserved u32, key u64, payload size u64, crc32 u32, reserved u32;
// little-endian, as every platform we ship on.
void Put32(unsigned char* p, uint32_t v) {
    // Shifting puts the lowest byte first whatever the host's byte order: 0x01020304 is stored as
    // 04 03 02 01.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put64(unsigned char* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const unsigned char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
uint64_t Get64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

uint32_t Crc(std::span<const unsigned char> bytes) {
    uLong c = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: feed large payloads in pieces.
    while (!bytes.empty()) {
        // The running value is carried from piece to piece, so the result equals that of one pass
        // over the whole payload.
        const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
        c = crc32(c, bytes.data(), uInt(n));
        bytes = bytes.subspan(n);
    }
    return uint32_t(c);
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::mutex& QueryMutex() {
    // Built on first use, so a caller that runs during static initialisation still finds a live
    // mutex; the query below follows the same pattern.
    static std::mutex m;
    return m;
}
CacheFile::FreeSpaceQuery& Query() {
    static CacheFile::FreeSpaceQuery q;
    return q;
}

// Removes whatever sits at `file` (a folder of that name included) without following links.
bool RemoveEntry(const fs::path& file, std::string& err) {
    std::error_code ec;
    // A path that does not exist is no error here, so an entry that vanished meanwhile counts as
    // removed.
    fs::remove_all(file, ec);
    if (ec) err = ec.message();
    return !ec;
}

// Returns Rejected even when the removal fails, so callers can return this call directly. whyOut
// gets the bare reason, without the file name.
CacheFile::Result Reject(const fs::path& file, const CacheKind& kind, const std::string& why,
                         std::string* whyOut) {
    if (whyOut) *whyOut = why;
    std::string err;
    if (RemoveEntry(file, err))
        Log::Warning(kind.what, " '", file.string(), "' rejected (", why, "); removed and made again");
    else
        Log::Warning(kind.what, " '", file.string(), "' rejected (", why, ") but could not be removed (", err,
                     "); it is made again on every run");
    return CacheFile::Result::Rejected;
}

bool ReadExact(int fd, unsigned char* out, size_t n, uint64_t offset) {
    while (n > 0) {
        // pread may deliver less than asked, hence the loop; 0 means the file ended early. It
        // takes an absolute offset and leaves the descriptor's position alone, so envelope and
        // payload reads do not depend on each other.
        ssize_t got = ::pread(fd, out, n, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        offset += uint64_t(got);
        n -= size_t(got);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t n) {
    while (n > 0) {
        // A short write is normal, for example on a nearly full disk; the loop goes on from the
        // first byte not yet taken.
        ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        n -= size_t(put);
    }
    return true;
}

constexpr std::string_view kTmpMark = ".tmp";

// Temporary files of writers that died (a crash, a kill, an older version of the game) would hold
// disk space for good; each folder is swept once per run. Ours carry the writer's pid.
void SweepStaleTemporaries(const fs::path& dir) {
    static std::mutex m;
    static std::set<std::string> swept;
    {
        std::lock_guard lock(m);
        // The first caller to insert the folder does the sweep. The lock ends with this block, so
        // other threads do not wait for the disk walk.
        if (!swept.insert(dir.string()).second) return;
    }
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t at = name.find(kTmpMark);
        if (at == std::string::npos) continue;
        std::string_view rest = std::string_view(name).substr(at + kTmpMark.size());
        // A name with the mark but no "-<pid>" part has no writer to ask about and counts as
        // stale.
        bool stale = true;
        if (rest.size() > 1 && rest[0] == '-') {
            // "<name>.tmp-<pid>-<n>": stale once its writer is gone.
            const long pid = std::strtol(std::string(rest.substr(1)).c_str(), nullptr, 10);
            // Signal 0 only probes. ESRCH alone proves the writer gone; a refusal for lack of
            // permission means it still runs. Our own pid is spared because another thread may be
            // writing. Text that is not a number parses as 0 and is stale.
            stale = pid <= 0 || (pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        }
        if (!stale) continue;
        std::error_code rm;
        // Folders are left alone, and a failed removal is ignored: the sweep must not stop a
        // write.
        if (!it->is_directory(rm)) fs::remove(it->path(), rm);
    }
}

}  // namespace

std::optional<uint64_t> CacheFile::FreeSpace(const fs::path& folder) {
    {
        std::lock_guard lock(QueryMutex());
        // Runs with the mutex held, so a replacement query must not call FreeSpace or
        // SetFreeSpaceQuery itself: the mutex is not recursive and would deadlock.
        if (Query()) return Query()(folder);
    }
    struct statvfs s;
    if (::statvfs(folder.c_str(), &s) != 0) return std::nullopt;
    // f_bavail counts blocks open to unprivileged processes, in units of f_frsize. Both are
    // widened first so that the product cannot overflow 32 bits.
    return uint64_t(s.f_bavail) * uint64_t(s.f_frsize);
}

void CacheFile::SetFreeSpaceQuery(FreeSpaceQuery query) {
    std::lock_guard lock(QueryMutex());
    Query() = std::move(query);
}

std::vector<unsigned char> CacheFile::Encode(const CacheKind& kind, uint64_t key,
                                             std::span<const unsigned char> payload) {
    // ReadInto uses the same offsets, so a change of layout has to be made in both. The reserved
    // words are written as zero and not checked on reading.
    std::vector<unsigned char> bytes(kEnvelopeSize + payload.size());
    unsigned char* h = bytes.data();
    std::memcpy(h, kind.magic.data(), 8);
    Put32(h + 8, kind.version);
    Put32(h + 12, 0);
    Put64(h + 16, key);
    Put64(h + 24, payload.size());
    Put32(h + 32, Crc(payload));
    Put32(h + 36, 0);
    // An empty span may hold a null pointer, which memcpy does not allow even for zero bytes.
    if (!payload.empty()) std::memcpy(h + kEnvelopeSize, payload.data(), payload.size());
    return bytes;
}

CacheFile::Result CacheFile::Read(const fs::path& file, const CacheKind& kind, uint64_t key,
                                  std::vector<unsigned char>& payload, const Validator& validate,
                                  std::string* why) {
    payload.clear();
    const Result r = ReadInto(
        file, kind, key,
        [&payload](size_t n) {
            payload.resize(n);
            return payload.data();
        },
        validate, why);
    // The checksum or validator can fail after the bytes have arrived, so the vector is emptied
    // rather than left with bad data.
    if (r != Result::Loaded) payload.clear();
    return r;
}

CacheFile::Result CacheFile::ReadInto(const fs::path& file, const CacheKind& kind, uint64_t key,
                                      const Placer& place, const Validator& validate, std::string* why) {
    if (why) why->clear();
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0) {
        // ENOTDIR means that part of the path is not a folder, so no entry can exist there: a
        // plain miss, nothing to remove.
        if (errno == ENOENT || errno == ENOTDIR) return Result::Missing;
        return Reject(file, kind, "cannot be examined: " + ErrnoText(errno), why);
    }
    // A folder, a FIFO, a device or a link (to /dev/zero, say) is never opened.
    if (!S_ISREG(st.st_mode)) return Reject(file, kind, "not a regular file", why);
    const uint64_t cap = kEnvelopeSize + kind.maxPayload;
    if (uint64_t(st.st_size) > cap) return Reject(file, kind, "oversized", why);

    // O_NOFOLLOW refuses a link put there since lstat, and O_NONBLOCK keeps a FIFO from blocking
    // the open until a writer comes.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Removed by someone else since lstat: an ordinary miss.
        if (errno == ENOENT) return Result::Missing;
        return Reject(file, kind, "cannot be opened: " + ErrnoText(errno), why);
    }
    // Closes the descriptor on every return below. Reject may remove the file while it is still
    // open, which POSIX allows.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // It may have been swapped between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Reject(file, kind, "not a regular file", why);
    // From here on the size is that of the opened file, not of whatever lstat saw under the name.
    const uint64_t size = uint64_t(st.st_size);
    if (size > cap) return Reject(file, kind, "oversized", why);
    unsigned char h[kEnvelopeSize];
    if (size < kEnvelopeSize || !ReadExact(fd, h, kEnvelopeSize, 0)) return Reject(file, kind, "truncated", why);
    if (std::memcmp(h, kind.magic.data(), 8) != 0) return Reject(file, kind, "not a cache file of this game", why);
    if (Get32(h + 8) != kind.version) return Reject(file, kind, "from another version of the game", why);
    if (Get64(h + 16) != key) return Reject(file, kind, "made from other content", why);
    const uint64_t promised = Get64(h + 24);
    // Must come before the sums below: a damaged size near 2^64 would wrap when the envelope's 40
    // bytes are added and could pass as small.
    if (promised > kind.maxPayload) return Reject(file, kind, "oversized", why);
    // The size must match exactly: a payload of 100 bytes needs a file of 140.
    if (size < kEnvelopeSize + promised) return Reject(file, kind, "truncated", why);
    if (size > kEnvelopeSize + promised) return Reject(file, kind, "trailing bytes", why);

    const size_t n = size_t(promised);
    // Storage is asked for only once the size has passed all checks, so a damaged envelope cannot
    // cause a huge allocation. Null is accepted for an empty payload.
    unsigned char* out = place(n);
    if (!out && n > 0) return Reject(file, kind, "of a size this cache cannot hold", why);
    const std::span<const unsigned char> payload(out, n);
    if (n > 0 && !ReadExact(fd, out, n, kEnvelopeSize)) return Reject(file, kind, "truncated", why);
    // Runs before the validator, which therefore sees only bytes that match their checksum.
    if (Crc(payload) != Get32(h + 32)) return Reject(file, kind, "checksum mismatch", why);
    if (validate) {
        std::string bad = validate(payload);
        if (!bad.empty()) return Reject(file, kind, bad, why);
    }
    return Result::Loaded;
}

void CacheFile::Discard(const fs::path& file, const CacheKind& kind, std::string_view why) {
    Reject(file, kind, std::string(why), nullptr);
}

bool CacheFile::Write(const fs::path& file, const CacheKind& kind, uint64_t key,
                      std::span<const unsigned char> payload) {
    // A bare file name has an empty parent path, which the folder calls below cannot use.
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string onceKey = std::string(kind.what);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::WarningOnce(onceKey + "-folder", kind.what, ": folder '", dir.string(), "' cannot be created (",
                         ec.message(), "); entries are made again on every run");
        return false;
    }
    SweepStaleTemporaries(dir);
    const std::vector<unsigned char> bytes = Encode(kind, key, payload);

    // An unknown amount of free space does not stop the write. An entry of 1 MB needs 65 MB free.
    if (std::optional<uint64_t> free = FreeSpace(dir); free && *free < bytes.size() + kFreeSpaceMargin) {
        Log::WarningOnce(onceKey + "-space", kind.what, ": not written, only ", *free >> 20, " MB free in '",
                         dir.string(), "' and that room is kept for saving progress");
        return false;
    }

    // Something other than a file under the entry's name (a folder, say) would make the rename fail.
    struct stat st;
    // Links are left out because rename replaces the link itself, not its target. A failed removal
    // is not reported here; the rename then fails and is logged.
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        std::string err;
        RemoveEntry(file, err);
    }

    static std::atomic<unsigned> serial{0};
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        tmp = file;
        // The pid separates processes and the serial separates threads and attempts within one.
        tmp += std::string(kTmpMark) + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
        // Exclusive and never through a link: a planted name cannot redirect the write.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try, with the next serial; other errors would
        // repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    // Takes the error as a value because unlink may overwrite errno. created tells whether there
    // is a temporary file of ours to remove.
    auto fail = [&](const char* step, int err, bool created) {
        if (created) ::unlink(tmp.c_str());
        Log::WarningOnce(onceKey + "-write", kind.what, ": could not write '", file.string(), "' (", step, ": ",
                         ErrnoText(err), "); entries are made again next time");
        return false;
    };
    if (fd < 0) return fail("create", errno, false);
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
        // Saved first, as close may change errno.
        const int err = errno;
        ::close(fd);
        return fail("write", err, true);
    }
    // Some file systems report a failed write only at close, so the entry is not put in place
    // before this succeeds.
    if (::close(fd) != 0) return fail("close", errno, true);
    // The temporary lies in the same folder, so the rename replaces the old entry in one step: a
    // reader finds the old file or the new one, never half of either.
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("rename", errno, true);
    return true;
}

}  // namespace nh
