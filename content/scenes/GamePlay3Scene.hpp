#pragma once

namespace nh {

class Scene;

// The open world "GamePlay3": the city, the player, the camera rig, the HUD, the two mission
// managers and the ten missions.
struct GamePlay3Scene {
    static void Build(Scene& scene);
};

}  // namespace nh
