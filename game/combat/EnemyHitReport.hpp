#pragma once
#include "engine/math/Vector3.hpp"

namespace nh {

// Where the last enemy hit on the player came from, so the HUD can point at the shooter.
struct EnemyHitReport {
    // World position of the shooter (or of the bullet on impact) and the game time of the hit.
    static inline Vector3 lastFrom{};
    static inline double lastTime = -1;
    static inline int hits = 0;

    static void Report(const Vector3& from);
    static void Reset() {
        lastFrom = {};
        lastTime = -1;
        hits = 0;
    }
};

}  // namespace nh
