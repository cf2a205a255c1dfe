#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

// A destructible vehicle (layer 10). Only the damage entry point so far.
class Blast : public Behaviour {
public:
    ~Blast() override;

    // Spawned where the vehicle is wrecked.
    const Template* explosion = nullptr;
    float health = 100;

    // `hit`: the object of the collider the weapon hit (the vehicle or a part of it).
    void GetDamage(float damageAmt, GameObject* hit);
};

}  // namespace nh
