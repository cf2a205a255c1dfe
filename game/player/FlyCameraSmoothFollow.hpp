#pragma once
#include "game/player/CameraSmoothFollow.hpp"

namespace nh {

// The chase camera of flight: the smooth follow, aimed on its first frame at the game
// manager's active player.
class FlyCameraSmoothFollow : public CameraSmoothFollow {
public:
    void Start() override;
};

}  // namespace nh
