/*
 * Hands over the sphere's centre and radius without applying any scale.
 */
#include "engine/physics/SphereCollider.hpp"

namespace nh {

void SphereCollider::Describe(Shape& s) const {
    s.kind = Shape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
}

}  // namespace nh
