#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Sits on a scene's sound-effects object: while the object is switched off, every effect
// is silent (the effects group plays at 0); switched on, the player's effects volume returns.
class SoundSwitch : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Whether effects are audible now (a SoundSwitch is on, or none exists).
    static bool effectsOn();

private:
    static void Apply(bool on);
};

}  // namespace nh
