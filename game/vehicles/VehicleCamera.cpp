/*
 * Moves the driving camera in the physics step, after Handover has settled whether it or the
 * on-foot camera is in charge. Having a target decides that, and owning_ keeps the last answer so
 * that the switching work runs only on a change. Switch then picks the view: a fixed one, the
 * target's own follow camera, or Chase.
 */
#include "game/vehicles/VehicleCamera.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/physics/Physics.hpp"
#include "packages/driving/PlayerCamera.hpp"

namespace nh {

void VehicleCamera::Advance() {
    ++Switch;
    // With two views the value goes 1, 2, and then 3 is past the size and becomes 0.
    if (int(cameraSwitchView.size()) < Switch) Switch = 0;
}

float VehicleCamera::AdjustLineOfSight(Vector3 from, Vector3 direction) {
    RaycastHit hit;
    if (lineOfSightMask != 0 &&
        Physics::Raycast(from, direction, hit, distance, lineOfSightMask, QueryTriggerInteraction::Ignore))
        return hit.distance;
    return distance;
}

void VehicleCamera::Handover() {
    const bool own = target.get() != nullptr;
    if (own == owning_) return;
    owning_ = own;
    if (own) {
        // Start the chase from where the camera is, with no spin left over from the last drive.
        xVelocity = yVelocity = 0;
    } else {
        Switch = 0;
        if (Behaviour* o = ownChase.get()) o->SetEnabled(false);
    }
    if (PlayerCamera* walk = chaseCamera.get()) {
        walk->SetEnabled(!own);
        if (!own) walk->Snap();
    }
}

void VehicleCamera::Chase(float dt) {
    Transform* t = target.get();
    Transform* self = transform();
    const Vector3 mine = self->eulerAngles(), theirs = t->eulerAngles();
    const float pitch = Mathf::SmoothDampAngle(mine.x, theirs.x + Angle, xVelocity, smooth, dt);
    const float heading = Mathf::SmoothDampAngle(mine.y, theirs.y, yVelocity, smooth, dt);
    self->SetEulerAngles({pitch, heading, 0});
    // Taken from the rotation just set, so the camera looks straight at the aim point. With the
    // default values and a level target it ends about 4.7 m behind the target and 2.7 m above it.
    const Vector3 back = self->rotation() * Vector3{0, 0, -1};
    const Vector3 aim = t->position() + Vector3{0, height, 0};
    self->SetPosition(aim + back * AdjustLineOfSight(aim, back));
}

void VehicleCamera::FixedUpdate() {
    Handover();
    if (!target) return;
    if (VirtualInput::GetButtonDown("CameraSwitch")) Advance();
    // Switch is public and the list may change, so the value is put in range before it serves as
    // an index below.
    if (Switch > int(cameraSwitchView.size()) || Switch < 0) Switch = 0;
    Behaviour* own = ownChase.get();
    if (Switch >= 1) {
        if (own) own->SetEnabled(false);
        Transform* view = cameraSwitchView[size_t(Switch - 1)].get();
        if (!view) return;
        transform()->SetPosition(view->position());
        const float f = Mathf::Clamp01(Time::deltaTime * 5);
        transform()->SetRotation(Quaternion::Lerp(transform()->rotation(), view->rotation(), f).normalized());
        return;
    }
    if (own) {
        own->SetEnabled(true);
        return;
    }
    Chase(Time::deltaTime);
}

// Checked per frame too, so a change of target need not wait for the next physics step.
void VehicleCamera::Update() { Handover(); }

void VehicleCamera::OnDisable() {
    // Switched off mid-drive: the on-foot camera carries on.
    if (!owning_) return;
    // Lets the next Handover take the camera again if the target is still set.
    owning_ = false;
    if (Behaviour* o = ownChase.get()) o->SetEnabled(false);
    if (PlayerCamera* walk = chaseCamera.get()) {
        walk->SetEnabled(true);
        walk->Snap();
    }
}

}  // namespace nh
