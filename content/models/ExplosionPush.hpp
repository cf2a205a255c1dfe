#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// The blast wave of an explosion: on its first frame every free rigid body within `radius`
// metres is thrown away from the centre (an explosion impulse, weaker with distance). The
// player's own layer is left out: the character controller owns that body.
class ExplosionPush : public Behaviour {
public:
    // Newton seconds at the centre.
    float force = 9000;
    float radius = 9;
    // Metres the push centre sits below the effect, throwing bodies upward.
    float upwardsModifier = 1.5f;
    int layerMask = ~(1 << 2);

    // How many bodies the blast threw (for the effect's tests and tuning).
    int bodiesPushed = 0;

    void Start() override;
};

}  // namespace nh
