#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

// An enemy bullet: launched along its forward axis, it hurts the player on contact and is
// removed on any contact. Its path between physics steps is swept, so a fast bullet cannot
// pass through a body in one step.
class EnemyBulletMover : public Behaviour {
public:
    ~EnemyBulletMover() override;

    // Seconds until the bullet is removed; 0 removes it at the end of its first frame.
    int Lifetime = 0;
    // Launch impulse along the forward axis.
    float Speed = 80;
    // Health taken from the player on a hit.
    float damage = 10;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnParticleCollision(GameObject* other) override;

private:
    void Hit(GameObject* other);
    bool spent_ = false;
    bool launched_ = false;
    Vector3 lastPosition_;
};

}  // namespace nh
