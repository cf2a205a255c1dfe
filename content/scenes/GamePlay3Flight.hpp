#pragma once

namespace nh {

class GameManager;
class GameObject;
class PlayerFlyControlScriptX;

// Flight in "GamePlay3": the character's flight controller, the chase camera that takes over
// from the walking camera while it flies, the camera's shake, and the rise and sink buttons
// shown only in the air.
struct GamePlay3Flight {
    static PlayerFlyControlScriptX* Wire(GameManager& gm, GameObject& player);
};

}  // namespace nh
