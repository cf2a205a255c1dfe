#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

// A civilian (layer 19). Only the damage entry point so far.
class CiviliansAI : public Behaviour {
public:
    ~CiviliansAI() override;

    float health = 100;
    bool isDead = false;
    // Cash paid to the player for the kill.
    int killCashPoint = 50;

    void GetDamage(float damageAmt);
};

}  // namespace nh
