#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"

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
    // The most speed the blast gives a body at its centre, metres a second: the impulse is sized
    // for cars, and a person or a crate given all of it would leave the city.
    float maxThrowSpeed = 15;
    int layerMask = ~(1 << 2);
    // The shake of the player's camera at the centre, world units and seconds; it fades to
    // nothing at `shakeReach` metres from the player and follows the camera-shake setting.
    float shakePower = 0.35f;
    float shakeDuration = 0.4f;
    float shakeReach = 40;

    // How many bodies the blast threw (for the effect's tests and tuning).
    int bodiesPushed = 0;

    void Start() override;

private:
    void ShakePlayerCamera(const Vector3& centre) const;
};

}  // namespace nh
