/*
 * Moves a chase camera once per physics step: it eases toward a point offset from the target,
 * turns to look at the target, then checks the line from target to wanted point for scenery. The
 * scenery check comes last, so its position overrides the eased one.
 */
#include "game/player/CameraSmoothFollow.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/physics/Physics.hpp"
#include "game/GameLayers.hpp"

namespace nh {

void CameraSmoothFollow::FixedUpdate() { FollowStep(Time::fixedDeltaTime); }

void CameraSmoothFollow::FollowStep(float dt) {
    Transform* t = target.get();
    if (!t)
        return;
    Transform* self = transform();
    const Vector3 wanted = t->TransformPoint({0, height, followBehind ? -distance : distance});
    // The share is capped at 1 so that a long step cannot overshoot. With damping 5 and dt 0.02
    // the camera covers 0.1 of the remaining way.
    const Vector3 pos = Vector3::Lerp(self->position(), wanted, std::min(1.0f, dt * damping));
    self->SetPosition(pos);

    const Vector3 look = t->position() - pos;
    // With camera and target at the same spot there is no direction to look along, so the old
    // rotation stays.
    if (look.sqrMagnitude() > 1e-10f) {
        const Quaternion aim = Quaternion::LookRotation(look, t->up());
        self->SetRotation(smoothRotation
                              ? Quaternion::Slerp(self->rotation(), aim, std::min(1.0f, dt * rotationDamping))
                              : aim);
    }

    // Measured to the wanted point, not the eased one, so the camera never settles behind a wall.
    RaycastHit hit;
    if (Physics::Linecast(t->position(), wanted, hit, 1 << GameLayers::Default))
        self->SetPosition(hit.point);
}

}  // namespace nh
