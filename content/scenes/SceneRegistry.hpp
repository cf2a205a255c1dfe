#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneManager.hpp"

namespace nh {

// The game's scenes in the order the build loads them: index 0 the launch scene, index 1
// "Menu". Every other registered scene (demos, tests) follows, by name, reachable only by
// naming it on the command line.
inline constexpr std::array<std::string_view, 9> kGameSceneOrder = {
    "Launch", "Menu", "Store", "GunSelection", "GamePlay3", "LevelSelection", "GamePlay", "MainSelection", "ItemStore"};

// Scenes register their builder by name with a static SceneRegistration.
struct SceneRegistration {
    SceneRegistration(std::string name, SceneBuilder build);
};

// The build list: the game's scenes in kGameSceneOrder, then the rest by name. A game scene
// with no builder is logged and left out.
std::vector<SceneEntry> RegisteredScenes();

}  // namespace nh
