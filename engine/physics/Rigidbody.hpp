#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/physics/ForceMode.hpp"
#include "engine/physics/RigidbodyConstraints.hpp"
#include "engine/physics/RigidbodyInterpolation.hpp"

namespace nh {

struct BodyHandle;

// A simulated body made of the colliders on its object and on children without a body of
// their own. Settings below may change at any time; they apply from the next physics step.
// Dynamic bodies write their pose back to the transform after each step; moving the
// transform moves the body; kinematic bodies follow their transform and push dynamic ones.
class Rigidbody final : public Behaviour {
public:
    ~Rigidbody() override;

    float mass = 1;            // kilograms
    float drag = 0;            // linear damping per second: v /= 1 + drag * dt each step
    float angularDrag = 0.05f; // angular damping per second, the same way
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7;  // radians per second

    bool freezeRotation() const { return HasFlag(constraints, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    // Metres per second.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // Velocity of the body at a world point (m/s).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // The body's pose as simulated (not interpolated). Setting it teleports body and transform.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    // Kinematic bodies travel there during the next step (pushing what they meet);
    // dynamic ones are placed there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // Forces act at the centre of mass; Force and Acceleration last one step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
    // A force given in the body's own axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Torque about world axes (newton metres, or rad/s^2, N m s, rad/s by mode).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // A push away from `center`, falling off linearly to zero at `radius` (metres; 0 means no
    // fall-off). The direction is taken from a centre lowered by `upwardsModifier` metres, which
    // throws bodies upward. Distance and direction use the body's centre of mass.
    void AddExplosionForce(float explosionForce, const Vector3& center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // Centre of mass in the object's local space; by default the volume-weighted centre of its colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // True once the body left the world bounds or could not be recovered; it no longer moves.
    bool removedFromSimulation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    void ClearPending();
    BodyHandle* Ready() const;  // the built body, or null when not in a world

    BodyHandle* handle_ = nullptr;
    // Pending until the next step, in world axes.
    Vector3 force_, acceleration_, impulse_, velocityChange_;
    Vector3 torque_, angularAcceleration_, angularImpulse_, angularVelocityChange_;
    bool hasPending_ = false;
    // Used until the body is in the world.
    Vector3 velocity_, angularVelocity_;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_;
};

}  // namespace nh
