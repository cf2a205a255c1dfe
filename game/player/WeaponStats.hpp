#pragma once
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

// Per-gun data on each model of the player's weapon list, set by the model.
class WeaponStats : public Behaviour {
public:
    ~WeaponStats() override;

    AudioClip bulletSFX;
    float fireRate = 0;   // seconds
    float soundRate = 0;  // seconds
    // The back-blast flash (rocket launcher only).
    Ref<GameObject> bzookaFlesh;
};

}  // namespace nh
