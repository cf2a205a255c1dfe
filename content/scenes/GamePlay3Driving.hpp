#pragma once

namespace nh {

class GameManager;
class GameObject;
struct City;

// Driving in the open world: the player's driver, trigger detector and melee volumes, the
// game's vehicle bridge with its on-screen controls and get-in prompt, the driving camera's
// views, and two vehicles parked at the start (a saloon and the gun truck).
struct GamePlay3Driving {
    static void Build(GameManager& gm, const City& city, GameObject* player);
};

}  // namespace nh
