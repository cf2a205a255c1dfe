#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nh {

// What a cache's files hold; one constant per cache.
struct CacheKind {
    std::string_view what;         // names the cache in log lines: "speech cache"
    std::array<char, 8> magic;     // first bytes of every file
    uint32_t version = 1;          // bumped when the payload changes meaning
    uint64_t maxPayload = 0;       // bytes; a file promising more is damage and is never read
};

// The one road by which caches under the data folder are read and written. A file is a
// 40-byte envelope (magic, version, key, payload size, CRC-32 of the payload) and the payload.
// Only regular files are read, the size comes from the envelope and is checked against the cap
// before any payload byte is read, and the payload is validated before use; anything else is
// removed with one log line so the caller builds the entry again. Writes go through a temporary
// file created exclusively (never through a link) and removed on every failure, and are skipped
// when they would leave less than kFreeSpaceMargin on the disk, which the progress save needs.
class CacheFile {
public:
    enum class Result {
        Missing,   // no entry: build it
        Loaded,    // `payload` holds what was written
        Rejected,  // the entry was unusable, has been removed and logged: build it
    };
    static constexpr size_t kEnvelopeSize = 40;
    static constexpr uint64_t kFreeSpaceMargin = 64ull << 20;

    // Checks a payload whose checksum held; returns empty when usable, else why not.
    using Validator = std::function<std::string(std::span<const unsigned char> payload)>;

    static Result Read(const std::filesystem::path& file, const CacheKind& kind, uint64_t key,
                       std::vector<unsigned char>& payload, const Validator& validate = {},
                       std::string* why = nullptr);
    // Where a payload of `size` bytes goes: storage for at least that many, or null when the
    // caller cannot take it (the entry is then rejected).
    using Placer = std::function<unsigned char*(size_t size)>;
    // As Read, the payload read straight into the caller's storage (a large entry is not copied
    // again); on anything but Loaded that storage holds nothing usable.
    static Result ReadInto(const std::filesystem::path& file, const CacheKind& kind, uint64_t key,
                           const Placer& place, const Validator& validate = {}, std::string* why = nullptr);
    // False when the entry could not be written; the failure is logged once per cache.
    static bool Write(const std::filesystem::path& file, const CacheKind& kind, uint64_t key,
                      std::span<const unsigned char> payload);
    // Removes an entry that read back but turned out unusable later, with one log line.
    static void Discard(const std::filesystem::path& file, const CacheKind& kind, std::string_view why);

    // The bytes Write puts on disk; tests forge files with it.
    static std::vector<unsigned char> Encode(const CacheKind& kind, uint64_t key,
                                             std::span<const unsigned char> payload);

    // Bytes this process may still use on the disk that holds `folder`; nullopt when unknown.
    using FreeSpaceQuery = std::function<std::optional<uint64_t>(const std::filesystem::path& folder)>;
    // Replaces the statvfs query (tests simulate a full disk); an empty function restores it.
    static void SetFreeSpaceQuery(FreeSpaceQuery query);
    static std::optional<uint64_t> FreeSpace(const std::filesystem::path& folder);
};

}  // namespace nh
