#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/SceneManager.hpp"

namespace nh {

// What the game adds to a run of the engine.
struct AppHooks {
    // --autoplay: starts the game's own player once the first scene is up. It quits the game
    // when done, except in a soak, which keeps the world running for its minutes.
    std::function<void(bool quitWhenDone)> startAutoplay;
    // The exit status autoplay leaves (0 when it did all it set out to do).
    std::function<int()> autoplayStatus;
};

// Runs the game named `app`: parses options, sets up the platform (window or headless),
// loads the first scene and steps the engine until quit or --frames.
// Returns the process exit status (2 for a bad command line).
int RunApp(int argc, char** argv, std::vector<SceneEntry> scenes, const AppIdentity& app = {},
           const AppHooks& hooks = {});

}  // namespace nh
