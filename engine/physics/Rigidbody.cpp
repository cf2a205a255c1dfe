/*
 * Holds a body's pending forces and fallback velocities, and reaches the Bullet body through a
 * handle. Most methods go through Ready, which brings the body up to date with structure changes
 * and a moved transform, and fall back to stored values or the transform when it returns null.
 * Forces are only summed here, by mode, while velocities go straight to a dynamic body.
 */
#include "engine/physics/Rigidbody.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace nh {

namespace {
// A NaN handed to Bullet would spread through the body's state, so the input is dropped. The
// warning key joins the kind of input and the instance id.
bool CheckFinite(const Rigidbody* rb, const Vector3& v, const char* what) {
    if (v.IsFinite()) return true;
    Log::WarningOnce(std::string("physics.input.") + what + std::to_string(rb->GetInstanceID()), "Rigidbody on '",
                     rb->gameObject()->name, "': ignored a non-finite ", what);
    return false;
}
}  // namespace

Rigidbody::~Rigidbody() {
    // Find is used, not Get, because the world may be gone before the component.
    if (handle_)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveBody(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().impl().AddBody(this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveBody(this);
}

BodyHandle* Rigidbody::Ready() const {
    if (!handle_) return nullptr;
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w) return nullptr;
    if (!handle_->body || handle_->structureDirty) w->impl().FlushStructure();
    // The flush may have changed the handle, so it is read again here. For the same reason, don't
    // keep a body pointer from before a call to Ready.
    BodyHandle* b = handle_ && handle_->body ? handle_ : nullptr;
    // A transform moved since the last step: the body goes there first.
    if (b && transform()->version() != b->version) w->impl().SyncBodyPose(b);
    return b;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Only the three rotation bits change; frozen positions stay as they are.
    constraints = freeze ? (constraints | RigidbodyConstraints::FreezeRotation)
                         : (constraints & ~RigidbodyConstraints::FreezeRotation);
}

Vector3 Rigidbody::velocity() const {
    BodyHandle* b = Ready();
    return b ? FromBt(b->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!CheckFinite(this, v, "velocity")) return;
    velocity_ = v;
    if (BodyHandle* b = Ready()) {
        if (b->kinematic) {
            // The body is still kinematic in Bullet. The flag is set only if isKinematic has
            // already been turned off, so the stored velocity matters once the switch takes
            // effect.
            b->linearOnRelease = !isKinematic;
            return;
        }
        b->body->setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a Bullet body, and a sleeping one would not move. A
        // zero velocity leaves it asleep.
        if (v.sqrMagnitude() > 0) b->body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    BodyHandle* b = Ready();
    return b ? FromBt(b->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!CheckFinite(this, w, "angular velocity")) return;
    angularVelocity_ = w;
    if (BodyHandle* b = Ready()) {
        if (b->kinematic) {
            b->angularOnRelease = !isKinematic;
            return;
        }
        b->body->setAngularVelocity(ToBt(w));
        if (w.sqrMagnitude() > 0) b->body->activate(true);
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    BodyHandle* b = Ready();
    if (!b) return velocity_;
    // Bullet wants the offset from the centre of mass, in world axes, and adds spin cross offset.
    // Spinning at 2 rad/s about y, a point 3 m along x gains 6 m/s along -z.
    return FromBt(b->body->getVelocityInLocalPoint(ToBt(p) - b->body->getCenterOfMassPosition()));
}

Vector3 Rigidbody::position() const {
    BodyHandle* b = Ready();
    if (!b) return transform()->position();
    const btTransform& f = b->body->getWorldTransform();
    // Bullet's origin is the centre of mass, so the turned offset is taken off: origin (0, 5, 0)
    // with com (0, 1, 0) and no rotation gives (0, 4, 0).
    return FromBt(f.getOrigin()) - FromBt(f.getRotation()) * b->com;
}

Quaternion Rigidbody::rotation() const {
    BodyHandle* b = Ready();
    return b ? FromBt(b->body->getWorldTransform().getRotation()) : transform()->rotation();
}

void Rigidbody::SetPosition(const Vector3& p) {
    if (!CheckFinite(this, p, "position")) return;
    transform()->SetPosition(p);
    // The write changed the transform's version, so Ready moves the body there at once.
    Ready();
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (!q.IsFinite()) return;
    transform()->SetRotation(q.normalized());
    Ready();
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!CheckFinite(this, p, "position")) return;
    BodyHandle* b = Ready();
    if (!b) {
        transform()->SetPosition(p);
        return;
    }
    // Only noted here, so a later call before the step replaces this target.
    b->hasMovePos = true;
    b->movePos = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!q.IsFinite()) return;
    BodyHandle* b = Ready();
    if (!b) {
        transform()->SetRotation(q.normalized());
        return;
    }
    b->hasMoveRot = true;
    b->moveRot = q.normalized();
}

void Rigidbody::ClearPending() {
    force_ = acceleration_ = impulse_ = velocityChange_ = Vector3{};
    torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = Vector3{};
    hasPending_ = false;
}

// Calls in the same mode add up: 3 and 4 along x leave 7. Each mode has its own sum because mass
// and step time enter differently.
void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (!CheckFinite(this, f, "force")) return;
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: acceleration_ += f; break;
        case ForceMode::Impulse: impulse_ += f; break;
        case ForceMode::VelocityChange: velocityChange_ += f; break;
    }
    hasPending_ = true;
}

// Turned into world axes now, so a later turn of the object does not redirect it.
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(transform()->rotation() * f, mode); }

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!CheckFinite(this, t, "torque")) return;
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        case ForceMode::Acceleration: angularAcceleration_ += t; break;
        case ForceMode::Impulse: angularImpulse_ += t; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
    }
    hasPending_ = true;
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) { AddTorque(transform()->rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    // Both inputs are checked first, so a bad point cannot leave the force added without its
    // torque.
    if (!CheckFinite(this, f, "force") || !CheckFinite(this, p, "force position")) return;
    AddForce(f, mode);
    // A force of 10 along z, 2 m along x from the centre of mass, gives a torque of -20 about y.
    AddTorque(Vector3::Cross(p - worldCenterOfMass(), f), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !CheckFinite(this, center, "explosion centre"))
        return;
    const Vector3 com = worldCenterOfMass();
    const float distance = Vector3::Distance(com, center);
    float scale = 1.0f;
    if (radius > 0) {
        if (distance >= radius) return;
        // Force 100 with radius 10 at distance 4 is scaled by 0.6 to 60. The distance is to the
        // real centre, not the lowered one.
        scale = 1.0f - distance / radius;
    }
    // With the centre at the origin, a body at (3, 0, 0) and a modifier of 4, this is (3, 4, 0),
    // or (0.6, 0.8, 0) as a unit vector.
    Vector3 dir = com - (center - Vector3::up() * upwardsModifier);
    // A body right at the (lowered) centre is thrown straight up.
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3::up();
    AddForce(dir * (force * scale), mode);
}

Vector3 Rigidbody::centerOfMass() const {
    BodyHandle* b = Ready();
    return b ? b->com : (customCenterOfMass_ ? centerOfMass_ : Vector3{});
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!CheckFinite(this, local, "centre of mass")) return;
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (handle_) {
        // The offset is part of how the body is built, so it is marked for rebuilding; the next
        // Ready flushes it.
        handle_->structureDirty = true;
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().structureDirty = true;
    }
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    if (handle_) {
        handle_->structureDirty = true;
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().structureDirty = true;
    }
}

Vector3 Rigidbody::worldCenterOfMass() const {
    BodyHandle* b = Ready();
    if (!b) return transform()->position();
    return FromBt(b->body->getCenterOfMassPosition());
}

bool Rigidbody::IsSleeping() const {
    BodyHandle* b = Ready();
    return b && !b->kinematic && !b->body->isActive();
}

void Rigidbody::Sleep() {
    if (BodyHandle* b = Ready())
        if (!b->kinematic) {
            // Cleared first, so the body does not take up its old motion when it wakes.
            b->body->setLinearVelocity(btVector3(0, 0, 0));
            b->body->setAngularVelocity(btVector3(0, 0, 0));
            b->body->setActivationState(ISLAND_SLEEPING);
        }
}

void Rigidbody::WakeUp() {
    if (BodyHandle* b = Ready())
        if (!b->kinematic) b->body->activate(true);
}

bool Rigidbody::removedFromSimulation() const { return handle_ && handle_->removed; }

}  // namespace nh
