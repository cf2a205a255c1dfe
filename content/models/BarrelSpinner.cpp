/*
 * Eases the spin toward 1 while the muzzle emits and toward 0 otherwise, a missing muzzle counting
 * as idle, then rolls the barrels by that fraction.
 */
#include "content/models/BarrelSpinner.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace nh {

void BarrelSpinner::Update() {
    Transform* t = barrels.get();
    if (!t) return;
    ParticleSystem* ps = muzzle.get();
    float target = ps && ps->isEmitting() ? 1.0f : 0.0f;
    spin = Mathf::MoveTowards(spin, target, spinUp * Time::deltaTime);
    if (spin > 0) t->Rotate(0, 0, maxSpeed * spin * Time::deltaTime);
}

}  // namespace nh
