/*
 * Works out a wheel's pose from its transform, suspension, steering and spin.
 */
#include "engine/physics/WheelCollider.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"

namespace nh {

void WheelCollider::Describe(Shape& s) const { s.kind = Shape::Kind::Wheel; }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    Quaternion rot = t->rotation();
    // A negative travel_ falls back to the full suspension drop.
    float travel = travel_ >= 0 ? travel_ : std::max(0.0f, suspensionDistance);
    position = t->TransformPoint(center) - rot * Vector3::up() * travel;
    // The rightmost turn acts first: spin, then steering, so the axle steers too.
    rotation = rot * Quaternion::AngleAxis(steerAngle, Vector3::up()) * Quaternion::AngleAxis(spinDegrees_, Vector3::right());
}

}  // namespace nh
