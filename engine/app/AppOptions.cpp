/*
 * Turns the words of the command line into an AppOptions and holds the usage text that describes
 * them. ParseAppOptions walks the words once from left to right: flags set a field, and options
 * with a value take the next word through local helpers, with ParseInt and ParseFloat checking the
 * numbers. The first bad word ends the walk with an error that names it. Rules between options are
 * checked after the walk, so their order on the command line does not matter. Callers must look at
 * the error before using the options, since fields set before a failure stay set.
 */
#include "engine/app/AppOptions.hpp"

#include <charconv>
#include <cmath>

namespace nh {

namespace {
// Reads the whole of `s` as a decimal number from `lo` to `hi`, both included. A leading space or
// plus sign is refused. `out` is also written when the number parses but lies outside the range,
// so callers use it only on true.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    // The parse must have reached the end of the text: "12x" reads as 12 but stops at the x and is
    // refused. Empty text and numbers too big for long long come back as an error code, and `out`
    // is compared only after that is ruled out.
    return r.ec == std::errc() && r.ptr == e && out >= lo && out <= hi;
}
// std::stof reports trouble by throwing, so text without a number, empty text and values beyond
// float end in the catch and give false.
bool ParseFloat(const std::string& s, float lo, float hi, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        // stof accepts "nan" and "inf", so finiteness is tested as well as the range, and `used`
        // catches trailing text such as "1.5x".
        return used == s.size() && std::isfinite(out) && out >= lo && out <= hi;
    } catch (...) {
        return false;
    }
}
}  // namespace

// The defaults and ranges in this text are typed by hand. They repeat the initial values in
// AppOptions and the limits in ParseAppOptions, so a change there needs one here.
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
           "  --touch               start as on a touch screen (hints for touch, pointer not captured)\n"
           "  --dpi N               the display's density for sizing the touch controls (default: as\n"
           "                        the display reports, else 160)\n"
           "  --no-vsync            do not wait for the display\n"
           "  --fps-cap N           at most N frames per second\n"
           "  --render-scale F      render resolution scale, 0.25 to 2\n"
           "  --quality Q           auto (measured on the first run), low, medium or high\n"
           "  --dynamic-resolution on|off   scale the 3D image to hold the frame rate (on)\n"
           "  --gles                draw through OpenGL ES 3.0, the phones' API\n"
           "  --version             print the version and the commit it was built from\n"
           "  --record FILE         record the run (input, frame times, seed, starting progress) into FILE\n"
           "  --replay FILE         play a recorded run again (progress stays untouched)\n"
           "  --timedemo FILE       replay FILE as fast as possible and print its frame times as JSON\n"
           "  --state-hash          print a hash of the world at the end of the run\n"
           "  --soak MINUTES        run MINUTES game minutes (a replay on loop, or autoplay starting the\n"
           "                        game again once every mission is won) and report memory and counts\n"
           "                        every minute\n"
           "  --autoplay            the game plays its missions by itself, reports each and quits\n"
           "  --help                show this text\n"
           "exit status: 0 done, 1 a requested output (screenshot, audio dump, save folder, recording)\n"
           "could not be written, 2 a bad command line or replay file, 3 a replay did not reproduce its\n"
           "recorded run or --autoplay did not win every mission. SIGINT, SIGTERM and SIGHUP quit\n"
           "normally, saving first.\n";
}

// An option given twice keeps its last value. --help and --version only set flags, so a bad word
// after them still gives an error.
AppOptionsResult ParseAppOptions(const std::vector<std::string>& args) {
    AppOptionsResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the next word and copies it, so the loop does not read it again as an
        // option. `a` still refers to the option's own word afterwards, which lets messages name
        // it. A word starting with dashes is taken as a value too: "--scene --headless" asks for a
        // scene called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Leaves the reason in r.error on either failure, so callers just return r. `out` is a
        // long long; the ranges passed below keep it inside int wherever it is narrowed.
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
            // The upper limit is 2 to the power 62, which fits a signed long long, so the cast to
            // the unsigned seed loses nothing.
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
            // An empty string is how the options say that no screenshot was asked for, so an empty
            // name would silently drop the request.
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
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--dpi") {
            std::string v;
            if (!value(v)) return r;
            // The default 0, which asks the display, lies outside this range, so it is reached
            // only by leaving the option out.
            if (!ParseFloat(v, 50.0f, 1000.0f, o.dpi)) {
                r.error = "bad value '" + v + "' for --dpi (dots per inch, 50 to 1000)";
                return r;
            }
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
            if (o.quality != "auto" && o.quality != "low" && o.quality != "medium" && o.quality != "high") {
                r.error = "bad value '" + o.quality + "' for --quality (auto, low, medium or high)";
                return r;
            }
        } else if (a == "--record" || a == "--replay" || a == "--timedemo") {
            // Picks the field by reference, so one branch serves all three options. Each keeps its
            // own field, which lets the check after the loop count how many were given.
            std::string& file = a == "--record" ? o.record : a == "--replay" ? o.replay : o.timedemo;
            if (!value(file)) return r;
            if (file.empty()) {
                r.error = "option " + a + " needs a file name";
                return r;
            }
        } else if (a == "--state-hash") {
            o.stateHash = true;
        } else if (a == "--soak") {
            if (!intValue(1, 100000, n)) return r;
            o.soakMinutes = int(n);
        } else if (a == "--dynamic-resolution") {
            std::string v;
            if (!value(v)) return r;
            if (v != "on" && v != "off") {
                r.error = "bad value '" + v + "' for --dynamic-resolution (on or off)";
                return r;
            }
            o.dynamicResolution = v == "on";
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // One run has one source of input.
    if ((!o.replay.empty()) + (!o.timedemo.empty()) + (!o.record.empty()) > 1)
        r.error = "--record, --replay and --timedemo go one at a time";
    else if (o.soakMinutes > 0 && !o.record.empty())
        r.error = "--soak cannot --record (the loop would replay its own recording)";
    else if (o.autoplay && (!o.record.empty() || !o.replay.empty() || !o.timedemo.empty()))
        // The driver presses through the input layer, not the devices, so a recording would
        // not hold its presses, and a replay would get them twice.
        r.error = "--autoplay is its own source of input: it goes without --record, --replay and --timedemo";
    else if (o.soakMinutes > 0 && !o.timedemo.empty())
        r.error = "--soak loops a replay given with --replay, not --timedemo (whose frame times would pile up)";
    // Returning here keeps the screenshot check from replacing the message of a conflict. That
    // check tells --frames 0 from no --frames at all, which leaves -1.
    if (!r.error.empty()) return r;
    // The shot is of the last frame, so there must be one.
    if (!o.screenshot.empty() && o.frames < 1)
        r.error = o.frames == 0 ? "bad value '0' for --frames with --screenshot (the shot is of the last frame; "
                                  "give at least 1)"
                                : "option --screenshot needs --frames N (the shot is of frame N)";
    return r;
}

}  // namespace nh
