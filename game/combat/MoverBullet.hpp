#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

struct Collision;

// A plain bullet on a solid collider (the vehicle guns'): it flies until it touches anything,
// then disappears. It deals no damage.
class MoverBullet : public Behaviour {
public:
    // Seconds from its first frame until it is removed (0: at the end of that frame).
    int Lifetime = 0;
    // Launch impulse along the forward axis.
    float Speed = 50;

    // Metres round the launch point within which the player's body is the shooter's.
    static constexpr float kShooterReach = 0.4f;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace nh
