/*
 * Hands the world a box with this collider's centre and size.
 */
#include "engine/physics/BoxCollider.hpp"

namespace nh {

void BoxCollider::Describe(Shape& s) const {
    s.kind = Shape::Kind::Box;
    s.center = center;
    s.size = size;
}

}  // namespace nh
