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
    bool vsync = true;
    int fpsCap = 0;  // 0 = no cap beyond vsync
    float renderScale = 1.0f;
    std::string quality = "high";
    bool autoplay = false;  // the game plays itself through its missions, then quits
    bool help = false;
};

struct AppOptionsResult {
    AppOptions options;
    std::string error;  // empty when the command line was good
};

// Parses argv[1..]; an unknown option or a bad value gives an error naming it.
AppOptionsResult ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage(const std::string& command);

}  // namespace nh
