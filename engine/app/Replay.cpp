/*
 * Turns a recorded run into a checksummed, deflated byte string and back, moves it to and from
 * disk, and gathers the run while the app plays. EncodeBody flattens a Replay, which is then
 * compressed and put behind a 24-byte header; DecodeReplay checks that header and the checksum
 * before DecodeBody parses the fields. ReplayRecorder fills a Replay: Start stamps how the run
 * began, pauses and size changes wait in next_ until OnFrameStart folds them into a frame, and
 * Finish adds the closing check. The checks hold the hashes of WorldStateHashParts, so two runs
 * can be compared part by part.
 */
#include "engine/app/Replay.hpp"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/app/StateHash.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace nh {

namespace {

constexpr char kMagic[8] = {'N', 'H', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Magic, version, flags, body size, packed size and checksum, 24 bytes in all. It has to match the
// Put calls in EncodeReplay and the Get calls in DecodeReplay.
constexpr size_t kHeaderSize = 8 + 2 + 2 + 4 + 4 + 4;
// Far beyond any real run (a day at 60 frames a second is 5.2 M frames), small enough that a
// damaged size cannot ask for gigabytes.
constexpr uint32_t kMaxBody = 512u << 20;
constexpr uint32_t kMaxEventsPerFrame = 4096;
constexpr uint32_t kMaxStoreEntries = 1u << 16;

static_assert(std::endian::native == std::endian::little,
              "the replay layout is written as it lies in memory");

// Appends values as their raw bytes with no padding between fields, so the width of the type
// passed to Put is part of the file format. That is why callers cast sizes and enums explicitly.
class Writer {
public:
    template <class T>
    void Put(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
    void PutString(const std::string& s) {
        Put(uint32_t(s.size()));
        out += s;
    }
    std::string out;
};

// Reads fields back in the order Writer put them, checking each against the bytes left. It holds a
// reference to the string, which must outlive it.
class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}
    template <class T>
    bool Get(T& v) {
        // pos_ never exceeds the size, so the subtraction cannot wrap.
        if (s_.size() - pos_ < sizeof(T))
            return fail();
        std::memcpy(&v, s_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool GetString(std::string& v, uint32_t maxSize = 4096) {
        uint32_t n = 0;
        if (!Get(n) || n > maxSize || s_.size() - pos_ < n)
            return fail();
        v.assign(s_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool done() const { return pos_ == s_.size(); }
    bool fail() {
        failed = true;
        return false;
    }
    bool failed = false;

private:
    const std::string& s_;
    size_t pos_ = 0;
};

// The body carries no field tags, so DecodeBody must read the same fields in the same order and
// widths.
std::string EncodeBody(const Replay& r) {
    Writer w;
    w.PutString(r.buildVersion);
    w.PutString(r.scene);
    w.Put(r.seed);
    w.Put(int32_t(r.width));
    w.Put(int32_t(r.height));
    w.Put(uint32_t(r.startStore.size()));
    for (const auto& [k, v] : r.startStore) {
        w.PutString(k);
        w.Put(v);
    }
    w.Put(uint32_t(r.frames.size()));
    for (const ReplayFrame& f : r.frames) {
        w.Put(f.dt);
        const bool resized = f.width > 0 && f.height > 0;
        // Bit 0 says a size follows, bit 1 that pauses follow; a frame with a pause and no resize
        // gets 2. A frame with neither spends just this one byte on both.
        w.Put(uint8_t((resized ? 1 : 0) | (f.pauses.empty() ? 0 : 2)));
        if (resized) {
            w.Put(uint16_t(f.width));
            w.Put(uint16_t(f.height));
        }
        if (!f.pauses.empty()) {
            w.Put(uint8_t(std::min<size_t>(f.pauses.size(), 255)));
            for (size_t i = 0; i < f.pauses.size() && i < 255; ++i) w.Put(uint8_t(f.pauses[i] ? 1 : 0));
        }
        w.Put(uint32_t(f.events.size()));
        for (const InputEvent& e : f.events) {
            w.Put(uint8_t(e.type));
            w.Put(e.code);
            w.Put(e.device);
            w.Put(e.position.x);
            w.Put(e.position.y);
            w.Put(e.delta.x);
            w.Put(e.delta.y);
        }
    }
    w.Put(uint32_t(r.checks.size()));
    for (const ReplayCheck& c : r.checks) {
        w.Put(c.frame);
        w.Put(uint8_t(c.parts.size()));
        for (uint64_t h : c.parts) w.Put(h);
    }
    return std::move(w.out);
}

// Returns false at the first field that is cut short or out of range, leaving r partly filled;
// DecodeReplay clears it then. Counts are bounded before anything is sized by them.
bool DecodeBody(const std::string& body, Replay& r) {
    Reader in(body);
    int32_t width = 0, height = 0;
    uint32_t n = 0;
    if (!in.GetString(r.buildVersion) || !in.GetString(r.scene) || !in.Get(r.seed) || !in.Get(width) ||
        !in.Get(height) || width < 1 || height < 1 || width > 16384 || height > 16384)
        return false;
    r.width = width;
    r.height = height;
    if (!in.Get(n) || n > kMaxStoreEntries)
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        std::string key;
        int32_t v = 0;
        if (!in.GetString(key) || !in.Get(v))
            return false;
        r.startStore[key] = v;
    }
    // A frame takes at least nine bytes (time, flags, event count), so size / 8 is a slightly
    // loose ceiling: a 900-byte body may claim up to 112 frames. It stops a damaged count from
    // forcing a huge resize.
    if (!in.Get(n) || n > body.size() / 8)
        return false;
    r.frames.resize(n);
    for (ReplayFrame& f : r.frames) {
        uint32_t events = 0;
        uint8_t flags = 0;
        if (!in.Get(f.dt) || !std::isfinite(f.dt) || f.dt < 0 || !in.Get(flags) || flags > 3)
            return false;
        if (flags & 1) {
            uint16_t fw = 0, fh = 0;
            if (!in.Get(fw) || !in.Get(fh) || fw < 1 || fh < 1 || fw > 16384 || fh > 16384)
                return false;
            f.width = fw;
            f.height = fh;
        }
        if (flags & 2) {
            uint8_t count = 0;
            // The encoder sets bit 1 only when there are pauses, so a zero count means damage.
            if (!in.Get(count) || count == 0)
                return false;
            for (int i = 0; i < count; ++i) {
                uint8_t p = 0;
                if (!in.Get(p) || p > 1)
                    return false;
                f.pauses.push_back(p == 1);
            }
        }
        if (!in.Get(events) || events > kMaxEventsPerFrame)
            return false;
        f.events.resize(events);
        for (InputEvent& e : f.events) {
            uint8_t type = 0;
            // ReleaseAll serves as the highest valid type; an event type numbered above it would
            // be refused here.
            if (!in.Get(type) || type > uint8_t(InputEventType::ReleaseAll) || !in.Get(e.code) ||
                !in.Get(e.device) || !in.Get(e.position.x) || !in.Get(e.position.y) || !in.Get(e.delta.x) ||
                !in.Get(e.delta.y))
                return false;
            e.type = InputEventType(type);
        }
    }
    // The extra one covers a run of no frames, for which Finish still adds a check at frame 0.
    if (!in.Get(n) || n > r.frames.size() + 1)
        return false;
    r.checks.resize(n);
    for (ReplayCheck& c : r.checks) {
        uint8_t parts = 0;
        if (!in.Get(c.frame) || c.frame > r.frames.size() || !in.Get(parts) || parts == 0)
            return false;
        c.parts.resize(parts);
        for (uint64_t& h : c.parts)
            if (!in.Get(h))
                return false;
    }
    // Bytes left over after the last check also make the body invalid.
    return in.done();
}

}  // namespace

// Returns an empty string when zlib fails. That cannot be mistaken for a result, since a packed
// replay has at least its header.
std::string EncodeReplay(const Replay& replay) {
    const std::string body = EncodeBody(replay);
    // compressBound gives the worst-case size, so the buffer is large enough; compress2 then
    // lowers packedSize to the bytes used and the string is trimmed to that.
    uLongf packedSize = compressBound(uLong(body.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.Put(Replay::kFormatVersion);
    w.Put(uint16_t(0));
    w.Put(uint32_t(body.size()));
    w.Put(uint32_t(packed.size()));
    // Taken over the deflated bytes, so a reader can verify them before inflating anything.
    w.Put(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(packed.data()), uInt(packed.size()))));
    return w.out + packed;
}

std::string DecodeReplay(const std::string& bytes, Replay& replay) {
    replay = {};
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return "not a replay (its first bytes are not a replay's)";
    Reader in(bytes);
    char magic[8];
    uint16_t version = 0, flags = 0;
    uint32_t bodySize = 0, packedSize = 0, crc = 0;
    // Steps the reader past the magic, which was compared above; the size test there means these
    // eight reads succeed.
    for (char& c : magic) in.Get(c);
    if (!in.Get(version) || !in.Get(flags) || !in.Get(bodySize) || !in.Get(packedSize) || !in.Get(crc))
        return "damaged: the header is cut short";
    // Tested before the flags and sizes, so a file in a later format is reported as newer and not
    // as damaged.
    if (version > Replay::kFormatVersion)
        return "made by a newer build (replay format " + std::to_string(version) +
               "; this build reads up to " + std::to_string(Replay::kFormatVersion) + ")";
    if (version == 0 || flags != 0)
        return "damaged: bad header";
    // The whole header has been read, so there are at least 24 bytes and the subtraction cannot
    // wrap. A 1024-byte file must state a packed size of exactly 1000.
    if (bodySize > kMaxBody || packedSize != bytes.size() - kHeaderSize)
        return "damaged: the file is " + std::to_string(bytes.size()) + " bytes, its header says " +
               std::to_string(uint64_t(packedSize) + kHeaderSize);
    const char* packed = bytes.data() + kHeaderSize;
    if (crc32(0, reinterpret_cast<const Bytef*>(packed), uInt(packedSize)) != crc)
        return "damaged: the checksum does not match";
    std::string body(bodySize, '\0');
    uLongf got = bodySize;
    // got goes in as the buffer's capacity and comes out as the bytes produced, so a body shorter
    // than the header claims is refused too.
    if (uncompress(reinterpret_cast<Bytef*>(body.data()), &got, reinterpret_cast<const Bytef*>(packed),
                   packedSize) != Z_OK ||
        got != bodySize)
        return "damaged: the body does not unpack";
    if (!DecodeBody(body, replay)) {
        replay = {};
        return "damaged: the body does not read back";
    }
    return {};
}

std::string WriteReplay(const std::filesystem::path& file, const Replay& replay) {
    const std::string bytes = EncodeReplay(replay);
    if (bytes.empty())
        return "could not pack the replay";
    // Written beside and renamed over, so a run cut short never leaves half a file.
    std::filesystem::path tmp = file;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closing flushes what is still buffered, so a late write error shows in the stream's
        // state before the rename replaces the old file.
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return "cannot write '" + tmp.string() + "'";
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return "cannot write '" + file.string() + "': " + ec.message();
    }
    return {};
}

std::string ReadReplay(const std::filesystem::path& file, Replay& replay) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return "no such file";
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxBody)
        return ec ? ec.message() : "too large to be a replay";
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return "cannot be read";
    return DecodeReplay(bytes, replay);
}

uint64_t ReplayCheck::hash() const {
    StateHash all;
    for (uint64_t h : parts) all.Add(h);
    return all.value();
}

// Only the hashes are kept, without names, so a part is identified by its position. Two runs
// compare properly only if their sources were added in the same order.
ReplayCheck TakeReplayCheck(uint32_t frame) {
    ReplayCheck c;
    c.frame = frame;
    for (auto& [name, h] : WorldStateHashParts()) c.parts.push_back(h);
    return c;
}

// Names are taken from the world as it is now. A part held by one side alone counts as different:
// with four wanted and five got, index 4 is listed.
std::string DifferingParts(const ReplayCheck& want, const ReplayCheck& got) {
    const auto names = WorldStateHashParts();
    std::string out;
    for (size_t i = 0; i < std::max(want.parts.size(), got.parts.size()); ++i) {
        const bool same = i < want.parts.size() && i < got.parts.size() && want.parts[i] == got.parts[i];
        if (same)
            continue;
        out += out.empty() ? "" : ", ";
        out += i < names.size() ? names[i].first : "part " + std::to_string(i);
    }
    return out;
}

void ReplayRecorder::Start(const std::string& scene, uint64_t seed, int width, int height) {
    replay.buildVersion = BuildVersion();
    replay.scene = scene;
    replay.seed = seed;
    replay.startStore.clear();
    PlayerPrefs::Store().ForEach([&](std::string_view k, int v) { replay.startStore[std::string(k)] = v; });
    NoteScreenSize(width, height);
}

// The first size seen becomes the replay's own; later changes go to the coming frame. Noting
// 1280x720, the same again, then 1920x1080 sets the header, does nothing, then marks next_.
void ReplayRecorder::NoteScreenSize(int width, int height) {
    if (width == lastWidth_ && height == lastHeight_)
        return;
    if (lastWidth_ != 0) {
        next_.width = width;
        next_.height = height;
    } else {
        replay.width = width;
        replay.height = height;
    }
    lastWidth_ = width;
    lastHeight_ = height;
}

void ReplayRecorder::OnFrameStart() {
    ReplayFrame f = std::move(next_);
    // Moving leaves the plain width and height in place, so without this reset a single resize
    // would be repeated in the following frames.
    next_ = {};
    f.dt = Time::unscaledDeltaTime;
    if (auto* input = Engine::Get().FindSystem<InputSystem>())
        f.events = input->frameEvents();
    replay.frames.push_back(std::move(f));
}

void ReplayRecorder::OnFrameEnd() {
    // OnFrameStart has already pushed this frame, so the size is the number of frames played:
    // checks fall at 60, 120 and so on.
    if (replay.frames.size() % Replay::kCheckInterval == 0)
        replay.checks.push_back(TakeReplayCheck(uint32_t(replay.frames.size())));
}

void ReplayRecorder::Finish() {
    const auto n = uint32_t(replay.frames.size());
    // After 150 frames this adds a check at 150; after 120 the periodic one already covers the
    // end.
    if (replay.checks.empty() || replay.checks.back().frame != n)
        replay.checks.push_back(TakeReplayCheck(n));
}

}  // namespace nh
