/*
 * Moves a character between walking and sitting in a vehicle. Trigger events keep a list of entry
 * triggers, from which nearVehicle picks a candidate; FixedUpdate reads the player's control value
 * and calls GetIn or GetOut, then refreshes the prompts. GetIn records in saved_ what it switches
 * off, along with the old parent, and GetOut puts it all back once FindExit has found a place to
 * stand. current_ and saved_ are filled and emptied together, which is how FixedUpdate notices a
 * vehicle that vanished under its driver.
 */
#include "packages/driving/VehicleDriver.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "packages/driving/BodyControl.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/VehicleController.hpp"

namespace nh {

namespace {

bool PartOf(const Collider* c, const Transform* root) {
    return c && root && (c->transform() == root || c->transform()->IsChildOf(root));
}

// Height is ignored, so a high seat or a sloping street does not make a vehicle count as further
// away.
float FlatDistance(const Vector3& a, const Vector3& b) {
    Vector3 d = a - b;
    d.y = 0;
    return d.magnitude();
}

}  // namespace

VehicleController* VehicleDriver::currentVehicle() const { return current_.get(); }

// A vehicle listed several times does no harm, as only the smallest distance counts. One with
// somebody else in its seat is passed over.
VehicleController* VehicleDriver::nearVehicle() const {
    VehicleController* best = nullptr;
    float bestDistance = Mathf::Infinity;
    const Vector3 me = transform()->position();
    for (const Ref<Collider>& t : triggers_) {
        Collider* c = t.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        VehicleController* v = c->GetComponentInParent<VehicleController>();
        if (!v || !v->isActiveAndEnabled()) continue;
        if (v->seatedDriver() && v->seatedDriver() != gameObject()) continue;
        float d = FlatDistance(v->transform()->position(), me);
        if (d < bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    return best;
}

bool VehicleDriver::atDoor() const {
    VehicleController* v = nearVehicle();
    return v && v->door && FlatDistance(v->door->position(), transform()->position()) <= v->doorRange;
}

void VehicleDriver::OnTriggerEnter(Collider* other) {
    if (other && other->isTrigger && other->GetComponentInParent<VehicleController>()) triggers_.push_back(other);
}

void VehicleDriver::OnTriggerExit(Collider* other) {
    // One entry per overlapping part of the character: leave only when the last one has.
    auto it = std::find_if(triggers_.begin(), triggers_.end(), [other](const Ref<Collider>& r) { return r.get() == other; });
    if (it != triggers_.end()) triggers_.erase(it);
}

void VehicleDriver::FixedUpdate() {
    // Entries whose collider no longer exists are dropped here instead of waiting for an exit
    // event.
    std::erase_if(triggers_, [](const Ref<Collider>& r) { return !r; });
    // The vehicle lost its controller under the character (wrecked): out where it stands.
    if (!current_ && !saved_.empty()) {
        // GetOut empties saved_ and current_ in one call, so entries left without a vehicle mean
        // it went away while occupied. No exit search is made, as there is no vehicle left to
        // search around.
        Log::Warning("VehicleDriver: the vehicle of ", gameObject()->name, " is gone; getting out");
        transform()->SetParent(parentBefore_.get(), true);
        Vector3 e = transform()->eulerAngles();
        // Only the heading is kept, so the character stands upright even if the vehicle lay on its
        // side.
        transform()->SetEulerAngles({0, e.y, 0});
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (it->behaviour) it->behaviour->SetEnabled(it->enabled);
        saved_.clear();
        SetPose(false);
    }
    const BodyControl& in = PlayerControl::Step();
    if (DrivingInput::touch()) {
        // The request is a lasting state compared with the seat on each step: a refused GetOut is
        // tried again on the next step while the request stays off. The toggle below acts only on
        // a step in which it is set.
        const bool request = in.wantsVehicle;
        if (request && !current_) {
            if (VehicleController* v = nearVehicle()) GetIn(v);
        } else if (!request && current_) {
            GetOut();
        }
    } else if (in.toggleVehicle) {
        if (current_) GetOut();
        else if (VehicleController* v = nearVehicle()) GetIn(v);
    }
    UpdatePrompts();
}

bool VehicleDriver::GetIn(VehicleController* v) {
    // Everything that can refuse is checked before the first change, so a false return leaves the
    // character as it was.
    if (current_ || !v || !v->seat || (v->seatedDriver() && v->seatedDriver() != gameObject())) return false;
    saved_.clear();
    // Colliders first: parented under the vehicle they would otherwise join its body.
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) {
        // The earlier state is stored, not just the component, so a collider that was already off
        // stays off after getting out.
        saved_.push_back({c, c->enabled()});
        c->SetEnabled(false);
    }
    for (Rigidbody* rb : gameObject()->GetComponents<Rigidbody>()) {
        saved_.push_back({rb, rb->enabled()});
        rb->SetEnabled(false);
    }
    for (const Ref<Behaviour>& b : disableWhileSeated)
        if (b) {
            saved_.push_back({b, b->enabled()});
            b->SetEnabled(false);
        }
    parentBefore_ = transform()->parent();
    siblingBefore_ = transform()->GetSiblingIndex();
    transform()->SetParent(v->seat.get(), false);
    transform()->SetLocalPosition({});
    transform()->SetLocalRotation({});
    // Set before UpdatePrompts, which hides both prompts once there is a current vehicle. onSeated
    // comes last, so subscribers find the seating complete.
    current_ = v;
    v->SetSeatedDriver(gameObject());
    v->SetPlayerControlled(true);
    SetPose(true);
    UpdatePrompts();
    onSeated.Invoke(v);
    return true;
}

bool VehicleDriver::GetOut() {
    VehicleController* v = current_.get();
    // This test and the exit search come before any change, so a refused exit leaves the driver
    // properly seated.
    if (!v || !v->ExitAllowed()) return false;
    Vector3 foot;
    if (!FindExit(v, foot)) {
        Log::WarningOnce("driver-no-exit", "VehicleDriver: no free ground beside ", v->gameObject()->name,
                         "; the driver stays seated");
        return false;
    }
    Transform* parent = parentBefore_.get();
    transform()->SetParent(parent, true);
    if (parent && siblingBefore_ >= 0) transform()->SetSiblingIndex(siblingBefore_);
    Vector3 heading = v->transform()->forward();
    heading.y = 0;
    // The character faces the way the vehicle points, flattened to the ground. If the vehicle
    // stands almost on its nose or tail, too little heading remains to normalise and the default
    // rotation is used.
    transform()->SetPositionAndRotation(
        foot, heading.sqrMagnitude() > 1e-4f ? Quaternion::LookRotation(heading.normalized()) : Quaternion{});
    // Body before colliders, so they belong to the character's own body again.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        if (it->behaviour) it->behaviour->SetEnabled(it->enabled);
    saved_.clear();
    // Done after the bodies are enabled again, so the character starts at rest instead of with
    // leftover motion.
    for (Rigidbody* rb : gameObject()->GetComponents<Rigidbody>()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    // From its next physics step the vehicle counts as parked, unless a script calls Move.
    v->SetSeatedDriver(nullptr);
    v->SetPlayerControlled(false);
    current_.reset();
    SetPose(false);
    UpdatePrompts();
    onLeftVehicle.Invoke(v);
    return true;
}

// Tests a standing body as three stacked spheres. With radius 0.3 and height 1.8 their centres lie
// 0.38, 0.9 and 1.5 m above the foot, covering 0.08 to 1.8 m. The gap at the bottom keeps the
// ground itself from counting as an obstacle; anything solid that is not the character does count,
// the vehicle included.
bool VehicleDriver::StandingRoom(const Vector3& foot) const {
    const float r = std::max(0.05f, standRadius);
    const float h = std::max(2 * r + 0.1f, standHeight);
    for (float y : {r + 0.08f, h * 0.5f, h - r})
        for (Collider* c : Physics::OverlapSphere(foot + Vector3::up() * y, r, Physics::AllLayers,
                                                  QueryTriggerInteraction::Ignore)) {
            if (!PartOf(c, transform())) return false;
        }
    return true;
}

bool VehicleDriver::FindExit(VehicleController* v, Vector3& foot) const {
    // The queries below must see the vehicle and the character where their transforms are now.
    Physics::SyncTransforms();
    Transform* vt = v->transform();
    // A slope limit becomes a least upward part of the surface normal: 40 degrees gives about
    // 0.77, and flat ground has 1.
    const float minNormalY = std::cos(Mathf::Clamp(maxExitSlope, 0.0f, 89.0f) * Mathf::Deg2Rad);
    // Looks straight down for a place to stand, skipping the character's own colliders. With
    // `vehicleCounts` false, meeting the vehicle rejects the spot; with it true, everything but
    // the vehicle is skipped, which finds the roof. Ground that is too steep ends the search for
    // that spot.
    auto ground = [&](const Vector3& from, float length, bool vehicleCounts, Vector3& out) {
        for (const RaycastHit& hit : Physics::RaycastAll(from, Vector3::down(), length, Physics::AllLayers,
                                                         QueryTriggerInteraction::Ignore)) {
            if (PartOf(hit.collider, transform())) continue;
            if (PartOf(hit.collider, vt) != vehicleCounts) {
                if (vehicleCounts) continue;
                return false;  // the vehicle itself is under this spot
            }
            if (hit.normal.y < minNormalY) return false;
            out = hit.point;
            return true;
        }
        return false;
    };
    for (const Vector3& local : v->exitPoints) {
        // The ray starts 1 m above this point and is 2.5 m long, so ground up to 1.5 m below it,
        // such as beside a kerb or bank, is still found.
        Vector3 spot = vt->TransformPoint(local);
        Vector3 g;
        // From just above the vehicle's floor, so a spot under a low roof or a wall top is not taken.
        if (ground(spot + Vector3::up() * 1.0f, 2.5f, false, g) && StandingRoom(g)) {
            foot = g;
            return true;
        }
    }
    Vector3 g;
    // The roof is the last resort: the ray runs from 6 m above the vehicle's origin to 1 m below
    // it.
    if (ground(vt->position() + Vector3::up() * 6.0f, 7.0f, true, g) && StandingRoom(g)) {
        foot = g;
        return true;
    }
    return false;
}

void VehicleDriver::UpdatePrompts() {
    int state = 0;
    if (!current_ && nearVehicle()) state = atDoor() ? 2 : 1;
    // The objects are touched only when the state changes. shown_ starts at -1, so the first call
    // applies its state whatever the prompts looked like before.
    if (state == shown_) return;
    shown_ = state;
    if (GameObject* a = getInVehicle.get()) a->SetActive(state >= 1);
    if (GameObject* b = getInVehicle1.get()) b->SetActive(state == 2);
}

// A bool parameter is preferred, since the animator controller then handles both directions.
// Otherwise posePlayed_ remembers that the seated state was played, and only then is the standing
// state played on getting out.
void VehicleDriver::SetPose(bool seated) {
    Animator* a = animator.get();
    if (!a) a = GetComponentInChildren<Animator>(true);
    if (!a || !a->controller()) return;
    if (!seatedParameter.empty() && a->HasParameter(seatedParameter)) {
        a->SetBool(seatedParameter, seated);
        posePlayed_ = false;
    } else if (seated && a->HasState(0, seatedState)) {
        a->CrossFade(seatedState, 0.2f, 0);
        posePlayed_ = true;
    } else if (!seated && posePlayed_) {
        if (a->HasState(0, standState)) a->CrossFade(standState, 0.2f, 0);
        posePlayed_ = false;
    }
}

void VehicleDriver::OnDisable() {
    // Prompts belong to an active driver only.
    if (GameObject* a = getInVehicle.get()) a->SetActive(false);
    if (GameObject* b = getInVehicle1.get()) b->SetActive(false);
    // Matches the hidden prompts, so the next update after enabling shows them again if a vehicle
    // is near.
    shown_ = 0;
}

// Without this the vehicle would go on obeying the player's controls with nobody in it.
void VehicleDriver::OnDestroy() {
    if (VehicleController* v = current_.get()) {
        v->SetSeatedDriver(nullptr);
        v->SetPlayerControlled(false);
    }
}

}  // namespace nh
