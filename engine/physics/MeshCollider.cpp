/*
 * Describes the shape by a raw mesh pointer; sharedMesh keeps ownership.
 */
#include "engine/physics/MeshCollider.hpp"

namespace nh {

void MeshCollider::Describe(Shape& s) const {
    s.kind = Shape::Kind::Mesh;
    s.mesh = sharedMesh.get();
    s.convex = convex;
}

}  // namespace nh
