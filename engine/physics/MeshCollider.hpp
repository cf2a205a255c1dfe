#pragma once
#include <memory>

#include "engine/physics/Collider.hpp"
#include "engine/physics/CollisionMesh.hpp"

namespace nh {

// Triangle geometry, meant for static scenery (the city). Many colliders may share one mesh;
// each is scaled by its transform. A convex mesh collider uses the hull of the vertices and
// may sit on a moving body. Rays against a static one (no body, not a trigger) take a faster path
// with the same results; one that keeps moving should get a kinematic Rigidbody instead.
class MeshCollider final : public Collider {
public:
    std::shared_ptr<const CollisionMesh> sharedMesh;
    bool convex = false;

    void Describe(Shape& shape) const override;
};

}  // namespace nh
