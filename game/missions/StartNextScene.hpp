#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"

namespace nh {

// The timed start-up hop: waits, then loads the scene that follows the launch scene.
class StartNextScene : public Behaviour {
public:
    // Build index of the scene to load.
    int mNextScene = 1;
    // Seconds of game time to wait before loading.
    float mPlaySceneInSeconds = 6;

    void Start() override;
    Routine PlayScene();
};

}  // namespace nh
