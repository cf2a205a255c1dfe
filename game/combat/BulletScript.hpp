#pragma once
#include "engine/core/Behaviour.hpp"
#include "game/GameLayers.hpp"

namespace nh {

class Collider;

// A fast player-side bullet on a trigger collider: it passes through what it meets and hurts
// walking enemies, civilians and destructible vehicles by the layer of each collider it enters.
class BulletScript : public Behaviour {
public:
    // Launch impulse along the bullet's forward axis.
    float Speed = 80;
    // Seconds from its first frame until it is removed.
    float lifeCycle = 5;

    static constexpr float kEnemyDamage = 20;
    static constexpr float kCivilianDamage = 20;
    static constexpr float kVehicleDamage = 20;
    static constexpr float kPoliceCarDamage = 10;
    // The layers it hurts on: the only ones its trigger needs to report.
    static constexpr int kHitLayers = (1 << GameLayers::Enemies) | (1 << GameLayers::Civilians) |
                                      (1 << GameLayers::Vehicles) | (1 << GameLayers::PoliceCars);

    // Schedules the bullet's removal after `lifeCycle`.
    void DestroyGameObject();

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
};

}  // namespace nh
