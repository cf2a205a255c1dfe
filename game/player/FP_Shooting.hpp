#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"

namespace nh {

// A first-person spawner: while the primary mouse button is held, one cartridge every
// `ShootingSlowness` seconds beside the spawn point.
class FP_Shooting : public Behaviour {
public:
    float ShootingSlowness = 0.5f;  // seconds
    Ref<GameObject> SpawnPositionCar;
    const Template* Cardridge = nullptr;
    bool beingHandled = false;

    ~FP_Shooting() override;
    void Update() override;

private:
    Routine Spawn();
};

}  // namespace nh
