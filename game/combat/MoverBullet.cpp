/*
 * Launches a bullet after excluding its shooter's colliders, and destroys it at the first
 * collision, whatever it strikes.
 */
#include "game/combat/MoverBullet.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/combat/ProjectileLaunch.hpp"

namespace nh {

void MoverBullet::Start() {
    IgnoreShooter(*this, kShooterReach);
    LaunchProjectile(*this, float(Lifetime), Speed);
}

void MoverBullet::OnCollisionEnter(const Collision&) { Destroy(gameObject()); }

}  // namespace nh
