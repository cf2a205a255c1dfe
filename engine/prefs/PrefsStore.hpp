#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace nh {

// Named 32-bit signed integers kept in one file. Reads and writes act on memory at once;
// Flush makes them lasting with an atomic replace of the file. A damaged file is set
// aside on load and every record that still reads back is kept.
class PrefsStore {
public:
    // Loads `file` if it exists; its folder is not created here.
    explicit PrefsStore(std::filesystem::path file);
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store to disk (temp file, fsync, rename, fsync of the folder). Returns false
    // and logs one line when that fails; the previous file is then left as it was.
    bool Flush();

    const std::filesystem::path& path() const { return file_; }
    // Changes not yet made lasting.
    bool dirty() const { return dirty_; }
    // Times the file was written since the store was opened.
    int flushCount() const { return flushCount_; }
    size_t size() const { return values_.size(); }
    // Where a damaged file found by the constructor was set aside; empty when none.
    const std::filesystem::path& setAsidePath() const { return setAside_; }
    void ForEach(const std::function<void(std::string_view key, int value)>& fn) const;

    // The file's text for the given entries, and the parse of such text; exposed for tests.
    static std::string Serialize(const std::map<std::string, int32_t, std::less<>>& values);
    // Fills `out` with every intact record; returns false when anything was damaged.
    static bool Parse(std::string_view text, std::map<std::string, int32_t, std::less<>>& out,
                      int* damagedRecords = nullptr);

private:
    void Load();
    void SetAside(const char* why, bool keepOriginal);

    std::filesystem::path file_;
    std::map<std::string, int32_t, std::less<>> values_;
    std::filesystem::path setAside_;
    bool dirty_ = false;
    int flushCount_ = 0;
};

}  // namespace nh
