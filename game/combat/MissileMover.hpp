#pragma once
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Template.hpp"

namespace nh {

struct Collision;

// A missile on a solid collider: it detonates bombs, knocks out weapons and helicopters, leaves
// an impact effect where it struck and disappears on its first contact. Health damage is the
// firing weapon's business, not the missile's.
class MissileMover : public Behaviour {
public:
    // Seconds from its first frame until it is removed (0: at the end of that frame).
    int Lifetime = 0;
    // Launch impulse along the forward axis.
    float Speed = 80;
    // Spawned at the point of impact and removed 2 s later; may be empty.
    const Template* collisionEffect = nullptr;
    // Played once at launch on the missile's audio source, if it has one.
    AudioClip missileSound;
    // Cleared by the first helicopter it downs: one missile, one helicopter at most.
    bool callOnce = true;

    static constexpr float kEffectLife = 2;
    // Metres round the launch point within which the player's body is the shooter's.
    static constexpr float kShooterReach = 0.6f;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace nh
