#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

// A runner (layer 17). Only the damage entry point so far.
class SpookyRunner : public Behaviour {
public:
    ~SpookyRunner() override;

    float enemyHealth = 100;
    bool dead = false;

    void ReduceEnemyHealth(float damage);
};

}  // namespace nh
