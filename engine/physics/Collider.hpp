#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class CollisionMesh;
class Rigidbody;
struct ColliderHandle;

// Base of every collider. A collider belongs to the nearest enabled Rigidbody on its object
// or above it (several colliders under one body form one compound body); without one it is
// static. Enabling or disabling the collider or its object adds or removes it from the world.
// Trigger and collision callbacks are delivered to every behaviour of the collider's object,
// and of its body's object when that is another one, disabled behaviours included.
class Collider : public Behaviour {
public:
    ~Collider() override;

    // Reports overlaps through OnTriggerEnter/OnTriggerExit instead of colliding.
    bool isTrigger = false;
    // A trigger that notices only colliders with a rigid body, never static geometry: a wide
    // sensor then costs nothing against the city. Read when the collider enters the world.
    bool triggerIgnoresStatic = false;
    // Layers whose colliders a trigger reports (a bit per layer, within the collision matrix): a
    // fast bullet that cares for a few layers is then never paired with the city it flies
    // through. Read when the collider enters the world.
    int triggerLayers = ~0;

    // The enabled body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // What the world builds for this collider; sizes in the object's local units.
    struct Shape {
        enum class Kind { None, Box, Sphere, Capsule, Mesh, Wheel };
        Kind kind = Kind::None;
        Vector3 center;
        Vector3 size;        // box
        float radius = 0;    // sphere, capsule, wheel
        float height = 0;    // capsule, end to end
        int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
        const CollisionMesh* mesh = nullptr;
        bool convex = false;
        bool operator==(const Shape&) const = default;
    };
    virtual void Describe(Shape& shape) const = 0;

    // Colliders this one passes through (Physics::IgnoreCollision).
    bool IsIgnoring(const Collider* other) const;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    friend class Physics;
    ColliderHandle* handle_ = nullptr;
    std::vector<Ref<Collider>> ignoring_;
};

}  // namespace nh
