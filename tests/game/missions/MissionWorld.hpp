#pragma once
#include "engine/core/SceneManager.hpp"

namespace nh::testing {

// A bare open world for the mission managers: the managers' object, a HUD, the screens, a
// player with an animator and a phone, the camera rig and ten missions of plain objects with
// silent call lines. Everything the managers reach is there; no city, no models.
struct MissionWorld {
    static void Build(Scene& scene);
};

}  // namespace nh::testing
