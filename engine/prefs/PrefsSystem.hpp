#pragma once
#include "engine/core/EngineSystem.hpp"

namespace nh {

// Makes the open progress store lasting when the app goes to the background or quits,
// and when the engine shuts down. Created by PlayerPrefs on first use with a running engine.
class PrefsSystem : public EngineSystem {
public:
    ~PrefsSystem() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

}  // namespace nh
