#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

// A police car that can be destroyed (layer 23): when its health runs out it explodes and the
// game manager counts one more destroyed police car.
class Blast2 : public Behaviour {
public:
    ~Blast2() override;

    const Template* explosion = nullptr;
    float health = 100;

    // `hit`: the object of the collider the weapon hit; it is removed with the car.
    void GetDamage(float damageAmt, GameObject* hit);
    bool wrecked() const { return wrecked_; }

private:
    // A car destroyed once is counted once, however many fatal hits arrive before it is gone.
    bool wrecked_ = false;
};

}  // namespace nh
