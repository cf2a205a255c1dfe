#pragma once

namespace nh {

class GameManager;
struct City;

// The ambient touches of the open world a player sees: ticker signs scrolling on the facades
// round the start, fans spinning on the roofs, wind turbines and flags at the base, and the
// landing title and text typed out.
struct GamePlay3Effects {
    static void Build(GameManager& gm, const City& city);
};

}  // namespace nh
