#pragma once
#include <string>
#include <vector>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/SceneManager.hpp"

namespace nh {

// Runs the game named `app`: parses options, sets up the platform (window or headless),
// loads the first scene and steps the engine until quit or --frames.
// Returns the process exit status (2 for a bad command line).
int RunApp(int argc, char** argv, std::vector<SceneEntry> scenes, const AppIdentity& app = {});

}  // namespace nh
