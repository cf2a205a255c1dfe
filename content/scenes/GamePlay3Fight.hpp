#pragma once

namespace nh {

class GameManager;
class GameObject;
class PlayerCamera;
class PlayerController;

// The player's fight in "GamePlay3": its controller's weapons, melee volumes, effects, rocket,
// cash drop, camera and aim bones, the on-foot buttons it shows and hides, the fire button's
// release, and the shooting HUD.
struct GamePlay3Fight {
    // `player`: the character built from the player model, carrying its PlayerController.
    // Uses the manager's camera rig and on-screen panel when they are there.
    static PlayerController* Wire(GameManager& gm, GameObject& player);
    // The character's own part of it: weapons, melee volumes, aim bones, effects, rocket, cash
    // drop and sounds; aiming along `camera`.
    static PlayerController* Arm(GameObject& player, PlayerCamera* camera);
};

}  // namespace nh
