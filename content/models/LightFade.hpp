#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Fades the light on its object to dark over `fadeTime` seconds of game
// time, so flashes die away instead of switching off.
class LightFade : public Behaviour {
public:
    float fadeTime = 0.3f;
    float age = 0;

    void Start() override;
    void Update() override;
    // A pooled flash lights up again from full.
    void OnReuse() override;

private:
    float startIntensity_ = 0;
    bool started_ = false;
};

}  // namespace nh
