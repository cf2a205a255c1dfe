#pragma once
#include "engine/math/Quaternion.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/JointSpring.hpp"
#include "engine/physics/WheelFrictionCurve.hpp"
#include "engine/physics/WheelHit.hpp"

namespace nh {

// A ray-cast wheel on the body above it: suspension along the object's down axis from the
// mount point (position + center), motor and brake torque, steering and tyre grip.
// It has no shape of its own: queries and contacts never report it.
class WheelCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;             // metres
    float suspensionDistance = 0.3f; // metres of travel below the mount point
    JointSpring suspensionSpring;
    float mass = 20;                 // kilograms, for spin-up in the air
    float wheelDampingRate = 0.25f;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0;  // newton metres, positive drives forward
    float brakeTorque = 0;  // newton metres, always opposes rolling
    float steerAngle = 0;   // degrees about the object's up axis, positive turns right

    bool isGrounded() const { return grounded_; }
    // Revolutions per minute, positive rolling forward.
    float rpm() const { return angularVelocity_ * 60.0f / (2.0f * Mathf::PI); }
    bool GetGroundHit(WheelHit& hit) const {
        hit = hit_;
        return grounded_;
    }
    // World pose of the wheel's visual: centre at the current suspension travel, turned by
    // steering and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    void Describe(Shape& shape) const override;

private:
    friend class WheelSolver;
    bool grounded_ = false;
    WheelHit hit_;
    float travel_ = -1;        // metres from the mount to the wheel centre; < 0 before the first step
    float angularVelocity_ = 0;  // rad/s
    float spinDegrees_ = 0;
};

}  // namespace nh
