#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class BoxCollider;
class Transform;

// A bomb beside an enemy vehicle and an enemy soldier, tagged "Enemy" so missiles find it.
// With its box collider off it goes off when the player comes within range, catching the
// player too; shown (box collider on) only a missile sets it off, and the player is spared.
class TNT : public Behaviour {
public:
    ~TNT() override;

    Ref<GameObject> humVee;
    Ref<GameObject> enemySoldier;
    // Squared metres: the player is in range while its squared distance is below this.
    float maxRange = 25;
    const Template* blast = nullptr;
    float powerOfExplosion = 6000;
    float explotionRadius = 8;
    float forceUpLiftValue = 2;
    Ref<Transform> target;
    Vector3 playerPos;
    bool isInRange = false;
    bool dead = false;

    // Detonates the bomb without harming the player.
    void DisableTNT();
    // Shows the bomb and switches its box collider on: from now on only a missile sets it off.
    void EnableTNT();
    void BlastPlayer();
    void objectiveUpdateCall();

    void Update() override;

private:
    BoxCollider* box() const;
    GameObject* SpawnBlast();
    void ThrowHumVee();
};

}  // namespace nh
