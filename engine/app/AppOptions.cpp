#include "engine/app/AppOptions.hpp"

#include <charconv>
#include <cmath>

namespace nh {

namespace {
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && out >= lo && out <= hi;
}
bool ParseFloat(const std::string& s, float lo, float hi, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out) && out >= lo && out <= hi;
    } catch (...) {
        return false;
    }
}
}  // namespace

std::string AppUsage(const std::string& command) {
    return "usage: " + command + " [options]\n"
           "  --headless            run without a window, sound device or GL\n"
           "  --frames N            quit after N frames\n"
           "  --scene NAME          start in scene NAME (default: the launch scene)\n"
           "  --seed N              seed of the game's random source (default 1)\n"
           "  --save-dir DIR        keep progress and caches in DIR\n"
           "  --screenshot FILE     write the last frame (with --frames N, N >= 1) as a PNG\n"
           "  --audio-dump FILE     write everything the mixer plays as a WAV\n"
           "  --width W --height H  window size in pixels (default 1280x720)\n"
           "  --fullscreen          start fullscreen (F11 toggles)\n"
           "  --no-vsync            do not wait for the display\n"
           "  --fps-cap N           at most N frames per second\n"
           "  --render-scale F      render resolution scale, 0.25 to 2\n"
           "  --quality Q           low, medium or high\n"
           "  --autoplay            the game plays its missions by itself, reports each and quits\n"
           "  --help                show this text\n"
           "exit status: 0 done, 1 a requested output (screenshot, audio dump, save folder) could\n"
           "not be written, 2 a bad command line, 3 --autoplay did not win every mission. SIGINT, SIGTERM and SIGHUP quit normally, saving first.\n";
}

AppOptionsResult ParseAppOptions(const std::vector<std::string>& args) {
    AppOptionsResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto intValue = [&](long long lo, long long hi, long long& out) {
            std::string v;
            if (!value(v)) return false;
            if (!ParseInt(v, lo, hi, out)) {
                r.error = "bad value '" + v + "' for " + a + " (a whole number from " + std::to_string(lo) + " to " +
                          std::to_string(hi) + ")";
                return false;
            }
            return true;
        };
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!intValue(0, 1000000000, n)) return r;
            o.frames = int(n);
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
            if (o.scene.empty()) {
                r.error = "option --scene needs a scene name";
                return r;
            }
        } else if (a == "--seed") {
            if (!intValue(0, (1ll << 62), n)) return r;
            o.seed = uint64_t(n);
        } else if (a == "--save-dir") {
            if (!value(o.saveDir)) return r;
            if (o.saveDir.empty()) {
                r.error = "option --save-dir needs a folder";
                return r;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
            if (o.screenshot.empty()) {
                r.error = "option --screenshot needs a file name";
                return r;
            }
        } else if (a == "--audio-dump") {
            if (!value(o.audioDump)) return r;
            if (o.audioDump.empty()) {
                r.error = "option --audio-dump needs a file name";
                return r;
            }
        } else if (a == "--width") {
            if (!intValue(64, 16384, n)) return r;
            o.width = int(n);
        } else if (a == "--height") {
            if (!intValue(64, 16384, n)) return r;
            o.height = int(n);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--fps-cap") {
            if (!intValue(0, 1000, n)) return r;
            o.fpsCap = int(n);
        } else if (a == "--render-scale") {
            std::string v;
            if (!value(v)) return r;
            if (!ParseFloat(v, 0.25f, 2.0f, o.renderScale)) {
                r.error = "bad value '" + v + "' for --render-scale (a number from 0.25 to 2)";
                return r;
            }
        } else if (a == "--quality") {
            if (!value(o.quality)) return r;
            if (o.quality != "low" && o.quality != "medium" && o.quality != "high") {
                r.error = "bad value '" + o.quality + "' for --quality (low, medium or high)";
                return r;
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // The shot is of the last frame, so there must be one.
    if (!o.screenshot.empty() && o.frames < 1)
        r.error = o.frames == 0 ? "bad value '0' for --frames with --screenshot (the shot is of the last frame; "
                                  "give at least 1)"
                                : "option --screenshot needs --frames N (the shot is of frame N)";
    return r;
}

}  // namespace nh
