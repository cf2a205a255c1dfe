#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

// A destructible vehicle (layer 10), on the vehicle or on the part that carries the collider
// weapons hit. When its health runs out the vehicle stops for good and is replaced by its
// explosion.
class Blast : public Behaviour {
public:
    ~Blast() override;

    // Spawned where the vehicle is wrecked.
    const Template* explosion = nullptr;
    float health = 100;

    // `hit`: the object of the collider the weapon hit (the vehicle or a part of it).
    void GetDamage(float damageAmt, GameObject* hit);
    bool wrecked() const { return wrecked_; }

private:
    // Set by the wreck. Removal waits for the end of the frame, so a second fatal hit within
    // the same frame must find the vehicle already wrecked rather than wreck it again.
    bool wrecked_ = false;
};

}  // namespace nh
