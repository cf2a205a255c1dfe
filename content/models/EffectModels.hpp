#pragma once
#include "engine/core/GameObject.hpp"

namespace nh {

// One-shot effects. Each plays when made, throws its particles up along the
// object's y axis (so a copy spawned with no rotation bursts upward) and
// removes itself when its last particle is gone.
class EffectModels {
public:
    enum class Surface { Dirt, Wood, Metal, Concrete };
    static void BuildImpact(GameObject& root, Surface surface);
    // A gun flash for spawning at a muzzle (forward along z).
    static void BuildMuzzleFlash(GameObject& root);
    // Fireball, flash, fire, smoke and debris, with its boom and a blast wave that throws
    // what stands near.
    static void BuildExplosion(GameObject& root);
    // A vehicle going up: a bigger explosion and the burnt-out hull left burning where the
    // vehicle stood, solid on the vehicle layer until it is cleared away.
    static void BuildVehicleExplosion(GameObject& root);
    // A red burst where a shot lands on a body.
    static void BuildHitFlash(GameObject& root);
    // Gold sparkle of a collected pick-up.
    static void BuildCashSparkle(GameObject& root);

    // Seconds each effect lives.
    static constexpr float kImpactLife = 1.2f;
    static constexpr float kMuzzleFlashLife = 0.15f;
    static constexpr float kExplosionLife = 4.0f;
    static constexpr float kVehicleWreckLife = 14.0f;
    static constexpr float kHitFlashLife = 0.6f;
    static constexpr float kCashSparkleLife = 1.4f;
};

}  // namespace nh
