#pragma once

namespace nh {

class GameManager;
struct City;

// Mission guidance in "GamePlay3": the objective line under the clock, the route on the
// mini-map and the marker over the target, fed from the city's streets and navmesh.
struct GamePlay3Guidance {
    // After the HUD and the mini-map are built.
    static void Wire(GameManager& gm, const City& city);
};

}  // namespace nh
