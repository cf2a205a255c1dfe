#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

// Health and death of a walking enemy (layer 16). Only the damage entry point so far; the
// enemy's brain adds its reactions.
class EnemyFireGroundedRobot : public Behaviour {
public:
    ~EnemyFireGroundedRobot() override;

    float enemyHealth = 100;
    // Set once at death; later hits are ignored.
    bool dead = false;

    // Every hit on a walking enemy comes through here.
    void ReduceEnemyHealth(float damage);
};

}  // namespace nh
