#pragma once

namespace nh {

class GameControl;
class GameUiController;
class Transform;
class VehicleDriver;

// The on-screen controls of driving, over the head-up display: steering, the pedal and
// the brake-reverse pedal, hand-brake, shift, the camera view, getting out and, on gun
// vehicles, the fire button; shown while the player sits in a vehicle, in place of the
// on-foot controls. Also the get-in prompt the driver shows near a vehicle. Each control
// names its key and pad button.
class DrivingHud {
public:
    static void Build(GameControl& control, GameUiController& panels, VehicleDriver& driver, Transform* hud);
};

}  // namespace nh
