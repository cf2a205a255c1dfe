#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/LayerMask.hpp"

namespace nh {

class Transform;

// A strike controller: every 5 s (the first 10 s after it is switched on) it marks a spot near
// the player with its first child for 3 s, launches a missile, and half a second later blasts
// the player if the player is still within `maxRange` of the spot. One catch ends the strikes.
class AirStrike : public Behaviour {
public:
    ~AirStrike() override;

    const Template* missile = nullptr;
    Ref<Transform> missileSpawner;
    // Radius of the danger sphere round the strike spot (metres).
    float maxRange = 4;
    float powerOfExplosion = 6000;
    float explotionRadius = 8;
    float forceUpLiftValue = 2;
    // Layers searched for the player.
    LayerMask mask;
    const Template* blast = nullptr;
    Ref<Transform> target;
    bool dead = false;
    bool hitPlayer = false;

    void setTarget(Transform* player);
    void DoAirStrike();
    void SpawnMissile();
    void DetectPlayerInRange();
    void BlastPlayer();

    void OnEnable() override;
    void OnDisable() override;

private:
    GameObject* warning() const;
};

// Sets every renderer of `root` and its children to black (a blackened, burnt look). With
// `allMaterials`, every material of each renderer, else its first.
void Blacken(GameObject* root, bool allMaterials = false);

}  // namespace nh
