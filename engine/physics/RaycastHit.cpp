/*
 * Picks the transform a hit belongs to, or null with neither body nor collider.
 */
#include "engine/physics/RaycastHit.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {

Transform* RaycastHit::transform() const {
    if (rigidbody) return rigidbody->transform();
    return collider ? collider->transform() : nullptr;
}

}  // namespace nh
