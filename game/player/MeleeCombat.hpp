#pragma once
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"

namespace nh {

// On the punch and kick volumes of the character (switched on for a moment per blow):
// hurts the soldier's body or the civilian it touches and plays the hit sound.
class MeleeCombat : public Behaviour {
public:
    float meleeAttackDamageAmt = 25;
    AudioClip kickHit_SFX;

    ~MeleeCombat() override;
    void OnTriggerEnter(Collider* other) override;
};

}  // namespace nh
