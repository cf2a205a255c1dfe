#pragma once

namespace nh {

class GameManager;
class GameObject;
class TankController;
struct City;

// The tank in the military base of the open world: boarded and left like any vehicle, driven
// by its own on-screen buttons (and the keys and pad of the same actions), followed by its own
// chase camera, its missiles wrecking what they strike.
struct GamePlay3Tank {
    static TankController* Build(GameManager& gm, const City& city, GameObject* player);
};

}  // namespace nh
