#pragma once

namespace nh {

class GameControl;
class GameObject;
class Transform;

// The tank's on-screen controls: steering, the pedals and the missile button, each an
// on-screen virtual button of the input actions the tank reads ("SteerLeft", "SteerRight",
// "Throttle", "Reverse", "FireMissile"), with the camera view and the way out. Hidden until
// the player sits in the tank. Each control names its key and pad button.
class TankHud {
public:
    static GameObject* Build(GameControl& control, Transform* hud);
};

}  // namespace nh
