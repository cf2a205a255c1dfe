#pragma once

namespace nh {

class GameControl;
class GameUiController;
class HeliVehicle;
class Transform;
class VehicleDriver;

// The on-screen controls of the helicopter, shown in place of the driving controls while the
// player sits in it: the stick (forward, back and turn), lift and descend, turn buttons, the
// gun and the rockets, the camera view and getting out; with the ammunition, the engine and
// the height, and a line saying to land first when getting out must wait. Each control names
// its key and pad button.
class HeliHud {
public:
    static void Build(GameControl& control, GameUiController& panels, VehicleDriver& driver,
                      HeliVehicle& heli, Transform* hud);
};

}  // namespace nh
