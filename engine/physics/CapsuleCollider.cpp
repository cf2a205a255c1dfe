/*
 * Hands the world a capsule with this collider's centre, radius, height and axis.
 */
#include "engine/physics/CapsuleCollider.hpp"

namespace nh {

void CapsuleCollider::Describe(Shape& s) const {
    s.kind = Shape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
}

}  // namespace nh
