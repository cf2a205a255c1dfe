/*
 * Enters a collider into the physics world when it is enabled, takes it out when it is disabled or
 * destroyed, and finds the body it belongs to. Removal looks the world up with Find and is skipped
 * once there is none.
 */
#include "engine/physics/Collider.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {

Collider::~Collider() {
    if (handle_)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveCollider(this, false);
}

void Collider::OnEnable() { PhysicsWorld::Get().impl().AddCollider(this); }

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveCollider(this, true);
}

bool Collider::IsIgnoring(const Collider* other) const {
    for (const Ref<Collider>& r : ignoring_)
        if (r.get() == other) return true;
    return false;
}

Rigidbody* Collider::attachedRigidbody() const {
    // The world's own record answers at once while it is current; otherwise the walk below starts
    // at this object and climbs to the nearest enabled body.
    if (handle_ && handle_->body && !handle_->ownerDirty) return handle_->body->rb;
    if (!gameObject()) return nullptr;
    for (Transform* t = transform(); t; t = t->parent())
        for (auto& comp : t->gameObject()->components())
            if (!comp->destroyed())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                    if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace nh
