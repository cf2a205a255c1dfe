#pragma once
#include <optional>
#include <string>
#include <vector>

namespace nh {

// Command-line options of the game binary.
struct AppOptions {
    bool headless = false;
    int frames = -1;  // quit after this many frames; -1 runs until quit
    std::string scene;  // first scene by name; empty = build index 0
    uint64_t seed = 1;
    std::string saveDir;
    std::string screenshot;  // PNG of the last frame
    std::string audioDump;   // WAV of everything the mixer plays
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Start with the touch controls' hints and a free pointer, as on a phone.
    bool touch = false;
    // The display's density in dots per inch for sizing touch controls; 0 asks the display.
    float dpi = 0;
    bool vsync = true;
    int fpsCap = 0;  // 0 = no cap beyond vsync
    float renderScale = 1.0f;
    std::string quality = "auto";
    bool dynamicResolution = true;
    bool gles = false;  // OpenGL ES 3.0 instead of desktop OpenGL
    bool autoplay = false;  // the game plays itself through its missions, then quits
    bool help = false;
    bool version = false;
    // Record and replay, and measuring a whole run.
    std::string record;    // write the run's input and frame times here
    std::string replay;    // play a recorded run again
    std::string timedemo;  // play a recorded run as fast as possible and print its frame times
    bool stateHash = false;  // print the world's hash at the end
    int soakMinutes = 0;     // run this many game minutes (a replay on loop), reporting every minute
};

struct AppOptionsResult {
    AppOptions options;
    std::string error;  // empty when the command line was good
};

// Parses argv[1..]; an unknown option or a bad value gives an error naming it.
AppOptionsResult ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage(const std::string& command);

}  // namespace nh
