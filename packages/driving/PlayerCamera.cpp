#include "packages/driving/PlayerCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "packages/driving/BodyControl.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {

bool Under(const Collider* c, const Transform* root) {
    return c && root && (c->transform() == root || c->transform()->IsChildOf(root));
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

Vector3 SmoothDamp(const Vector3& from, const Vector3& to, Vector3& velocity, float smoothTime, float dt) {
    return {Mathf::SmoothDamp(from.x, to.x, velocity.x, smoothTime, dt),
            Mathf::SmoothDamp(from.y, to.y, velocity.y, smoothTime, dt),
            Mathf::SmoothDamp(from.z, to.z, velocity.z, smoothTime, dt)};
}

}  // namespace

VehicleController* PlayerCamera::ChasedVehicle() const {
    Transform* t = target.get();
    if (!t) return nullptr;
    VehicleDriver* d = t->gameObject()->GetComponent<VehicleDriver>();
    if (d && d->currentVehicle()) return d->currentVehicle();
    // The target may be the vehicle itself (the game makes it the active player).
    return t->gameObject()->GetComponent<VehicleController>();
}

float PlayerCamera::ClearDistance(const Vector3& pivot, const Vector3& back, float wanted, const Transform* ignore1,
                                  const Transform* ignore2, RaycastHit* stop) const {
    const float r = std::max(0.01f, collisionRadius);
    Vector3 origin = pivot;
    float travelled = 0;
    // The target's own colliders are stepped over; anything else stops the camera.
    for (int i = 0; i < 8 && travelled < wanted; ++i) {
        RaycastHit hit;
        if (!Physics::SphereCast(origin, r, back, hit, wanted - travelled, obstacleMask, QueryTriggerInteraction::Ignore))
            return wanted;
        if (Under(hit.collider, ignore1) || Under(hit.collider, ignore2)) {
            float step = std::max(hit.distance, 0.0f) + 0.05f;
            origin += back * step;
            travelled += step;
            continue;
        }
        if (stop) *stop = hit;
        return std::max(0.0f, travelled + hit.distance - 0.02f);
    }
    return std::min(travelled, wanted);
}

Vector3 PlayerCamera::ClearOffset(const Vector3& pivot, const Vector3& back, float wanted, const Transform* ignore1,
                                  const Transform* ignore2) const {
    RaycastHit hit;
    const float d = ClearDistance(pivot, back, wanted, ignore1, ignore2, &hit);
    const Vector3 off = back * d;
    if (d >= wanted - 1e-3f || !hit.collider) return off;
    // The rest of the way along the surface, as much of it as runs along it.
    Vector3 along = Vector3::ProjectOnPlane(back, hit.normal);
    const float share = along.magnitude();
    if (share < 0.05f) return off;
    along = along / share;
    const float more = ClearDistance(pivot + off, along, (wanted - d) * share, ignore1, ignore2);
    if (more < 0.01f) return off;
    const Vector3 slid = off + along * more;
    // A corner may come between the slid camera and the pivot: then it stays where it stopped.
    RaycastHit cut;
    if (Physics::Linecast(pivot, pivot + slid, cut, obstacleMask, QueryTriggerInteraction::Ignore) &&
        !Under(cut.collider, ignore1) && !Under(cut.collider, ignore2))
        return off;
    return slid;
}

void PlayerCamera::SetTargetHidden(Transform* root, bool hidden) {
    if (!hidden) {
        for (const Ref<MeshRenderer>& r : hidden_)
            if (MeshRenderer* m = r.get()) m->SetEnabled(true);
        hidden_.clear();
        return;
    }
    if (!hidden_.empty() || !root) return;
    // Only what is drawn now; what another script has switched off stays its business.
    for (MeshRenderer* m : root->gameObject()->GetComponentsInChildren<MeshRenderer>(false))
        if (m->enabled()) {
            m->SetEnabled(false);
            hidden_.push_back(m);
        }
}

void PlayerCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    const float dt = Time::deltaTime;
    VehicleController* vehicle = ChasedVehicle();
    const bool chaseNow = vehicle != nullptr;
    if (chaseNow != chasing_) {
        chasing_ = chaseNow;
        yawVelocity_ = pitchVelocity_ = 0;
    }
    Transform* followed = chasing_ ? vehicle->transform() : t;

    // Look input.
    const Vector2 look = PlayerControl::Frame().look;
    const float sensitivity = DrivingInput::touch() ? touchSensitivity : mouseSensitivity;
    float lx = Finite(look.x) * sensitivity;
    float ly = Finite(look.y) * sensitivity;
    if (invertY) ly = -ly;

    Vector3 wantedPivot;
    float wantedDistance;
    if (chasing_) {
        Vector3 f = followed->forward();
        f.y = 0;
        float heading = f.sqrMagnitude() > 1e-4f ? std::atan2(f.x, f.z) * Mathf::Rad2Deg : yaw;
        if (snap_) {
            yaw = heading;
            pitch = chasePitch;
        } else {
            yaw = Mathf::SmoothDampAngle(yaw, heading, yawVelocity_, chaseSmoothTime, dt);
            pitch = Mathf::SmoothDampAngle(pitch, chasePitch, pitchVelocity_, chaseSmoothTime, dt);
        }
        wantedPivot = followed->position() + Vector3::up() * chaseHeight * 0.6f;
        wantedDistance = chaseDistance;
    } else {
        yaw += lx;
        pitch = Mathf::Clamp(pitch - ly, minPitch, maxPitch);
        idle_ = (lx != 0 || ly != 0) ? 0 : idle_ + dt;
        // Swing behind a body that keeps moving while nobody looks around.
        if (Rigidbody* rb = followBody.get(); rb && rb->isActiveAndEnabled() && idle_ > autoFollowDelay) {
            Vector3 v = rb->velocity();
            v.y = 0;
            float s = v.magnitude();
            if (s > 0.5f) {
                float heading = std::atan2(v.x, v.z) * Mathf::Rad2Deg;
                float rate = autoFollowSpeed * std::min(1.0f, s / 2.0f);
                yaw = Mathf::MoveTowardsAngle(yaw, heading, rate * dt);
            }
        }
        wantedPivot = t->position() + Vector3::up() * pivotHeight;
        wantedDistance = distance;
    }
    if (!std::isfinite(yaw)) yaw = 0;
    yaw = Mathf::Repeat(yaw, 360.0f);

    if (snap_ || !pivot_.IsFinite()) {
        pivot_ = wantedPivot;
        pivotVelocity_ = {};
    } else {
        pivot_ = SmoothDamp(pivot_, wantedPivot, pivotVelocity_, chasing_ ? 0.02f : followSmoothTime, dt);
    }

    const Quaternion rot = Quaternion::Euler(pitch, yaw, 0);
    const Vector3 back = rot * Vector3::back();
    wantedDistance = std::max(minDistance, wantedDistance);
    Physics::SyncTransforms();
    Vector3 offset = ClearOffset(pivot_, back, wantedDistance, t->root(), followed->root());
    float clear = offset.magnitude();
    Quaternion view = rot;
    if (clear < minDistance && !chasing_) {
        // No room behind the head: up over the character, looking down, rather than into it.
        for (float up = pitch + 10; up <= 85 && clear < minDistance; up += 10) {
            const Quaternion raised = Quaternion::Euler(up, yaw, 0);
            const Vector3 o = ClearOffset(pivot_, raised * Vector3::back(), wantedDistance, t->root(), followed->root());
            if (o.magnitude() > clear) {
                offset = o;
                clear = o.magnitude();
                view = raised;
            }
        }
    }
    const Vector3 dir = clear > 1e-4f ? offset / clear : back;
    // In at once, out gently.
    if (snap_ || currentDistance_ < 0 || clear < currentDistance_) currentDistance_ = clear;
    else currentDistance_ = std::min(clear, currentDistance_ + zoomOutSpeed * dt);
    // Closer than the minimum only when the scenery leaves no other choice.
    if (clear >= minDistance) currentDistance_ = std::max(currentDistance_, std::min(minDistance, clear));

    // Slid along a wall it keeps looking the way the player turned it, so the aim does not
    // swing with the wall; raised over the head it looks down the raised orbit.
    transform()->SetPositionAndRotation(pivot_ + dir * currentDistance_, view);
    SetTargetHidden(t->root(), !chasing_ && currentDistance_ < fadeDistance);
    snap_ = false;
}

}  // namespace nh
