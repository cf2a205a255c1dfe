#include "engine/prefs/PrefsStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/Log.hpp"

namespace nh {

static_assert(sizeof(int) == sizeof(int32_t), "stored values are 32-bit ints");

namespace {

// File layout, one record per line so a damaged line costs only its own key:
//   NHPREFS 1
//   <key, %XX-escaped> <decimal value> <crc32 of the two fields, 8 hex>
//   END <crc32 of every byte before this line, 8 hex>
constexpr std::string_view kHeader = "NHPREFS 1";
constexpr std::string_view kFooter = "END ";

uint32_t Crc32(std::string_view data) {
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

void AppendHex8(std::string& out, uint32_t v) {
    static const char* digits = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4) out.push_back(digits[(v >> shift) & 0xF]);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHex8(std::string_view s, uint32_t& out) {
    if (s.size() != 8)
        return false;
    out = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0)
            return false;
        out = (out << 4) | uint32_t(d);
    }
    return true;
}

// Spaces, control bytes and '%' are escaped so a record never holds a raw separator or newline;
// UTF-8 bytes stay as they are so the file reads naturally.
void AppendEscaped(std::string& out, std::string_view key) {
    for (unsigned char b : key) {
        if (b <= 0x20 || b == 0x7F || b == '%') {
            static const char* digits = "0123456789ABCDEF";
            out.push_back('%');
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 0xF]);
        } else {
            out.push_back(char(b));
        }
    }
}

bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        if (b == '%') {
            if (i + 2 >= in.size())
                return false;
            int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out.push_back(char(hi * 16 + lo));
            i += 2;
        } else if (b <= 0x20 || b == 0x7F) {
            return false;
        } else {
            out.push_back(char(b));
        }
    }
    return true;
}

// One "<key> <value> <crc>" line (without its newline).
bool ParseRecord(std::string_view line, std::string& key, int32_t& value) {
    size_t crcSep = line.rfind(' ');
    if (crcSep == std::string_view::npos)
        return false;
    std::string_view body = line.substr(0, crcSep);
    uint32_t crc;
    if (!ParseHex8(line.substr(crcSep + 1), crc) || Crc32(body) != crc)
        return false;
    size_t valueSep = body.rfind(' ');
    if (valueSep == std::string_view::npos)
        return false;
    std::string_view num = body.substr(valueSep + 1);
    auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), value);
    if (ec != std::errc() || end != num.data() + num.size())
        return false;
    return Unescape(body.substr(0, valueSep), key);
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

// Far beyond any real store (a few kilobytes); a bigger file is not ours and is not read whole.
constexpr off_t kMaxStoreBytes = 16 << 20;

enum class ReadStatus { Ok, Missing, NotRegular, TooBig, Error };

// Reads the whole file; on Error `err` is the errno that stopped the read (text holds what was read).
// Opened without blocking so a FIFO in its place cannot hang the start.
ReadStatus ReadAll(const std::filesystem::path& file, std::string& text, int& err) {
    err = 0;
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Error;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadStatus::NotRegular;
    }
    if (st.st_size > kMaxStoreBytes) {
        ::close(fd);
        return ReadStatus::TooBig;
    }
    text.reserve(size_t(st.st_size));
    char buf[16384];
    while (text.size() <= size_t(kMaxStoreBytes)) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0)
            break;
        text.append(buf, size_t(n));
    }
    ::close(fd);
    if (text.size() > size_t(kMaxStoreBytes))
        return ReadStatus::TooBig;  // it grew while being read
    return err ? ReadStatus::Error : ReadStatus::Ok;
}

// Stores edited or synced on another system come back with CRLF endings (converted twice, even
// CR CR LF); no record we write holds a CR, so every CR that ends a line is dropped.
std::string WithoutCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            size_t end = i;
            while (end < text.size() && text[end] == '\r')
                ++end;
            if (end < text.size() && text[end] == '\n') {
                i = end - 1;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    auto dir = file.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = file.string() + ".damaged-" + stamp;
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

std::string PrefsStore::Serialize(const std::map<std::string, int32_t, std::less<>>& values) {
    std::string out;
    out.reserve(32 + values.size() * 32);
    out.append(kHeader).push_back('\n');
    std::string body;
    for (const auto& [key, value] : values) {
        body.clear();
        AppendEscaped(body, key);
        body.push_back(' ');
        body.append(std::to_string(value));
        out.append(body).push_back(' ');
        AppendHex8(out, Crc32(body));
        out.push_back('\n');
    }
    uint32_t whole = Crc32(out);
    out.append(kFooter);
    AppendHex8(out, whole);
    out.push_back('\n');
    return out;
}

bool PrefsStore::Parse(std::string_view rawText, std::map<std::string, int32_t, std::less<>>& out,
                       int* damagedRecords) {
    std::string normalised;
    std::string_view text = rawText;
    if (rawText.find('\r') != std::string_view::npos) {
        normalised = WithoutCarriageReturns(rawText);
        text = normalised;
    }
    bool intact = true;
    bool footerSeen = false;
    int damaged = 0;
    std::string key;
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        bool complete = nl != std::string_view::npos;
        std::string_view line = text.substr(pos, complete ? nl - pos : std::string_view::npos);
        size_t lineStart = pos;
        pos = complete ? nl + 1 : text.size();
        if (!complete)
            intact = false;  // cut short
        if (first) {
            first = false;
            if (line == kHeader)
                continue;
            intact = false;  // a damaged header; the records may still read back
        }
        if (line.substr(0, kFooter.size()) == kFooter) {
            uint32_t crc;
            // Only one footer, at the end, is what we write; records on either side still count.
            if (footerSeen || !ParseHex8(line.substr(kFooter.size()), crc) || Crc32(text.substr(0, lineStart)) != crc)
                intact = false;
            footerSeen = true;
            continue;
        }
        if (line.empty())
            continue;  // a blank line holds nothing to lose
        if (footerSeen)
            intact = false;  // nothing we write follows the footer
        int32_t value;
        if (ParseRecord(line, key, value)) {
            out[key] = value;
        } else {
            intact = false;
            ++damaged;
        }
    }
    if (!footerSeen)
        intact = false;
    if (damagedRecords)
        *damagedRecords = damaged;
    return intact;
}

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void PrefsStore::Load() {
    std::string text;
    int err = 0;
    switch (ReadAll(file_, text, err)) {
        case ReadStatus::Missing:
            return;  // a fresh install, or no folder to read from
        case ReadStatus::NotRegular:
            SetAside("it is not a regular file", false);
            return;
        case ReadStatus::TooBig:
            SetAside("it is far larger than any store", false);
            return;
        case ReadStatus::Error:
            if (text.empty()) {
                SetAside(("it cannot be read: " + ErrnoText(err)).c_str(), false);
                return;
            }
            break;
        case ReadStatus::Ok:
            break;
    }
    int damaged = 0;
    bool intact = Parse(text, values_, &damaged) && err == 0;
    if (intact)
        return;
    std::string why = err != 0      ? "reading stopped early: " + ErrnoText(err)
                      : damaged > 0 ? std::to_string(damaged) + " damaged record(s)"
                                    : std::string("its header or ending is damaged");
    SetAside(why.c_str(), true);
    // Write the readable keys back now, so a crash before the next flush cannot lose them.
    dirty_ = true;
    Flush();
}

void PrefsStore::SetAside(const char* why, bool keepOriginal) {
    std::filesystem::path aside = FreeAsideName(file_);
    std::error_code ec;
    bool done = false;
    if (keepOriginal) {
        // Keep the damaged file where it is until the atomic flush replaces it.
        std::filesystem::create_hard_link(file_, aside, ec);
        done = !ec;
        if (!done)
            done = std::filesystem::copy_file(file_, aside, ec) && !ec;
    }
    if (!done) {
        std::filesystem::rename(file_, aside, ec);
        done = !ec;
    }
    if (done) {
        setAside_ = aside;
        Log::Warning("progress store '", file_.string(), "' was damaged (", why, "); kept ", values_.size(),
                     " readable key(s); the damaged file is kept as '", aside.string(),
                     "'. Missing progress can be recovered from that copy by hand; otherwise delete it.");
    } else {
        Log::Error("progress store '", file_.string(), "' was damaged (", why,
                   ") and could not be set aside (", ec.message(), "); kept ", values_.size(),
                   " readable key(s). Check that the data folder is writable.");
    }
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        dirty_ = true;
    } else if (it->second != value) {
        it->second = value;
        dirty_ = true;
    }
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    dirty_ = true;
}

void PrefsStore::DeleteAll() {
    if (values_.empty())
        return;
    values_.clear();
    dirty_ = true;
}

void PrefsStore::ForEach(const std::function<void(std::string_view, int)>& fn) const {
    for (const auto& [k, v] : values_) fn(k, v);
}

bool PrefsStore::Flush() {
    if (!dirty_)
        return true;
    const std::string text = Serialize(values_);
    const std::filesystem::path tmp = file_.string() + ".tmp";
    auto fail = [&](const char* step, int err, bool removeTmp) {
        if (removeTmp)
            ::unlink(tmp.c_str());
        Log::Error("could not save progress to '", file_.string(), "' (", step, ": ", ErrnoText(err),
                   "); the previous save is unchanged and saving is retried at the next flush");
        return false;
    };

    // Created exclusively and never through a link; a leftover (or planted) name is removed first,
    // which removes a link itself and never its target.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0)
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("create temporary file", errno, false);
    if (!WriteAll(fd, text)) {
        int err = errno;
        ::close(fd);
        return fail("write", err, true);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail("fsync", err, true);
    }
    if (::close(fd) != 0)
        return fail("close", errno, true);
    if (::rename(tmp.c_str(), file_.c_str()) != 0)
        return fail("rename", errno, true);

    // The rename is only lasting once the folder entry is on disk too.
    int dfd = ::open(FolderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        int rc = ::fsync(dfd);
        int err = errno;
        ::close(dfd);
        if (rc != 0 && err != EINVAL && err != ENOTSUP)
            return fail("fsync folder", err, false);
    }
    dirty_ = false;
    ++flushCount_;
    return true;
}

}  // namespace nh
