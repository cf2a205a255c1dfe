#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

// A police car that can be destroyed (layer 23). Only the damage entry point so far.
class Blast2 : public Behaviour {
public:
    ~Blast2() override;

    const Template* explosion = nullptr;
    float health = 100;

    void GetDamage(float damageAmt, GameObject* hit);
};

}  // namespace nh
