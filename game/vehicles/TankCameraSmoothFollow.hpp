#pragma once
#include "game/player/CameraSmoothFollow.hpp"

namespace nh {

// The tank's own chase camera: the smooth follow with its defaults, behind and above the tank.
class TankCameraSmoothFollow : public CameraSmoothFollow {};

}  // namespace nh
