#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneManager.hpp"

namespace nh {

// Scenes register themselves with a static SceneRegistration; `order` sets the
// build index (lower first). Index 0 is the launch scene, index 1 "Menu".
struct SceneRegistration {
    SceneRegistration(std::string name, int order, SceneBuilder build);
};

// The build list made of every registered scene, by order then name.
std::vector<SceneEntry> RegisteredScenes();

}  // namespace nh
