#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace nh {

enum class LogLevel { Info, Warning, Error };

// The engine log: plain one-line messages to stderr, and to any test capture.
class Log {
public:
    template <class... A>
    static void Info(const A&... parts) { Write(LogLevel::Info, Join(parts...)); }
    template <class... A>
    static void Warning(const A&... parts) { Write(LogLevel::Warning, Join(parts...)); }
    template <class... A>
    static void Error(const A&... parts) { Write(LogLevel::Error, Join(parts...)); }
    // Logs a message only the first time `key` is seen in this process.
    template <class... A>
    static void WarningOnce(std::string_view key, const A&... parts) {
        if (FirstTime(key)) Write(LogLevel::Warning, Join(parts...));
    }

    static void Write(LogLevel level, const std::string& message);
    // Below this level nothing reaches stderr (captures still see everything).
    static void SetStderrLevel(LogLevel level);
    static void SetQuiet(bool quiet);
    // Lets every WarningOnce key be written again, as in a new run.
    static void ForgetOnce();

    // Collects every line written while it lives; for tests.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& lines() const { return lines_; }
        bool Contains(std::string_view text) const;
        int Count(std::string_view text) const;
        void Clear() { lines_.clear(); }

    private:
        friend class Log;
        std::vector<std::string> lines_;
    };

private:
    template <class... A>
    static std::string Join(const A&... parts) {
        if constexpr (sizeof...(parts) == 1 && (std::is_convertible_v<A, std::string_view> && ...)) {
            return std::string(std::string_view(parts...));
        } else {
            std::ostringstream os;
            (os << ... << parts);
            return os.str();
        }
    }
    static bool FirstTime(std::string_view key);
};

}  // namespace nh
