#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Light.hpp"

namespace nh {

// Emergency lights on the game clock: the siren alternates its two light groups and flashes
// the headlights now and then; the flash switch blinks the first group on its own.
class TCS_LightsSiren : public Behaviour {
public:
    bool sirenOn = false;
    bool flashLightsOn = false;
    std::vector<Ref<Light>> lightGroup1, lightGroup2, headLights;

    // Intensities the groups move toward.
    static constexpr float kOn = 3;
    static constexpr float kOff = 0;

    void Start() override;
    void Update() override;

    // One frame of the pattern at game clock `t` over a frame of `dt` seconds.
    void Step(float t, float dt);
};

}  // namespace nh
