/*
 * Passes each log line to the live captures and, when the level allows, to stderr. One
 * process-wide state holds the captures, the keys already seen and the stderr settings. Captures
 * add and remove themselves by constructor and destructor.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>
#include <set>

#include "engine/core/AppIdentity.hpp"

namespace nh {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<Log::Capture*> captures;
    std::set<std::string, std::less<>> once;
    LogLevel stderrLevel = LogLevel::Info;
    bool quiet = false;
};
LogState& State() {
    // Built on first use, so logging also works from static initialisers in other files.
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Captures are served before the quiet and level tests, and get the text without its prefix.
    for (Capture* c : s.captures) c->lines_.push_back(message);
    if (!s.quiet && level >= s.stderrLevel) {
        std::fprintf(stderr, "[%s] %s%s\n", AppIdentity::Current().command.c_str(), Prefix(level), message.c_str());
    }
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }

void Log::ForgetOnce() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.once.clear();
}
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

bool Log::FirstTime(std::string_view key) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // emplace reports whether it inserted: true for a new key, false for a repeat until
    // ForgetOnce.
    return s.once.emplace(key).second;
}

Log::Capture::Capture() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captures.push_back(this);
}

Log::Capture::~Capture() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase(s.captures, this);
}

bool Log::Capture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines, not occurrences: "a a" counts once for "a".
int Log::Capture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace nh
