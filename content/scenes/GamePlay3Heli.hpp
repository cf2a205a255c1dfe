#pragma once

namespace nh {

class GameManager;
class GameObject;
struct City;

// The helicopter of the open world: parked on a helipad on the harbour quay, boarded and left
// like a car, flown with its own on-screen controls and chase camera; and a parked car on the
// quay across the river, a target worth a rocket.
struct GamePlay3Heli {
    static constexpr float kPadX = 62, kPadZ = -421;
    static constexpr float kTargetX = -352, kTargetZ = -421;
    static void Build(GameManager& gm, const City& city, GameObject* player);
};

}  // namespace nh
