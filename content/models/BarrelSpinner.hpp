#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class ParticleSystem;
class Transform;

// Turns the minigun's barrel cluster about its own z axis while the gun's
// muzzle flash plays, spinning up and down instead of starting at full speed.
class BarrelSpinner : public Behaviour {
public:
    Ref<Transform> barrels;
    Ref<ParticleSystem> muzzle;
    float maxSpeed = 1440;  // degrees per second
    float spinUp = 3;       // fraction of full speed gained or lost per second
    float spin = 0;         // current fraction of full speed, 0 to 1

    void Update() override;
};

}  // namespace nh
