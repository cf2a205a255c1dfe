/*
 * Fires the helicopter's gun and rockets while the pilot has the controls. Update runs the reload
 * timers and checks trigger, ammunition and reload; a shot then casts a ray at once to choose its
 * target, while a routine waits out the flight time before it pushes and damages. The model seen
 * in flight is separate from this and gets the same delay, so that it arrives as the hit takes
 * effect. The first weapon pivot is the gun, the next two are the rocket pods.
 */
#include "game/vehicles/HeliWeapons.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/LayerDamage.hpp"
#include "game/vehicles/HeliController.hpp"
#include "game/vehicles/HeliTracer.hpp"

namespace nh {

namespace {

// What a shot does to what it reached: the same receivers as the player's own gunfire. Police
// cars only take gunfire, as from the player's rocket launcher.
void Damage(GameObject* hit, float amount, bool rocket) {
    ApplyLayerDamage(hit, {.vehicles = amount,
                           .policeCars = rocket ? 0.0f : amount,
                           .enemies = amount,
                           .runners = amount,
                           .civilians = amount});
}

}  // namespace

void HeliWeapons::Awake() {
    if (Transform* p = transform()->parent())
        _heli = p->gameObject();
}

Vector3 HeliWeapons::HeliForward() const {
    GameObject* h = _heli.get();
    return h ? h->transform()->forward() : transform()->forward();
}

void HeliWeapons::Update() {
    // The timers run before the controls check, so a reload goes on while nobody flies.
    if (_curBulletReload > 0)
        _curBulletReload -= Time::deltaTime;
    if (_curRocketReload > 0)
        _curRocketReload -= Time::deltaTime;
    GameObject* heli = _heli.get();
    HeliController* c = heli ? heli->GetComponent<HeliController>() : nullptr;
    if (!c || !c->EnableControls)
        return;
    if (Input::GetAxisRaw("Fire1") == 1 && Bullets >= 1 && _curBulletReload <= 0)
        FireGun();
    if (Input::GetAxisRaw("Fire2") == 1 && Rockets >= 1 && _curRocketReload <= 0)
        FireRocket();
}

// The random pitch keeps repeated shots from sounding identical. Sound and particles are each
// optional on a pivot.
void HeliWeapons::Flash(GameObject* pivot, float pitchLow, float pitchHigh) {
    if (auto* audio = pivot->GetComponent<AudioSource>()) {
        audio->pitch = Random::Range(pitchLow, pitchHigh);
        audio->Play();
    }
    if (auto* ps = pivot->GetComponent<ParticleSystem>())
        ps->Emit(1);
}

// Purely visual: without a model the shot still hits.
void HeliWeapons::ShowFlight(const Template* model, GameObject* pivot, const Vector3& to, float seconds) {
    if (!model)
        return;
    Transform* p = pivot->transform();
    GameObject* go = Instantiate(*model, p->position(), p->rotation());
    auto* tracer = go->AddComponent<HeliTracer>();
    tracer->from = p->position();
    tracer->to = to;
    tracer->seconds = seconds;
}

void HeliWeapons::FireGun() {
    // Without a gun pivot nothing is fired and no round is spent.
    GameObject* pivot = WeaponsPivot.size() > 0 ? WeaponsPivot[0].get() : nullptr;
    if (!pivot)
        return;
    Transform* p = pivot->transform();
    // Trigger volumes (mission zones, water, entry triggers) are not in a shot's way.
    RaycastHit hit;
    if (Physics::Raycast(p->position(), p->forward(), hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                         QueryTriggerInteraction::Ignore)) {
        // Flight time grows with the distance to the hit; damage and tracer share it, so they stay
        // in step.
        const float delay = (hit.point - p->position()).magnitude() * kBulletDelayPerMetre;
        StartRoutine(BulletFlight(hit.collider->gameObject(), delay));
        ShowFlight(tracerModel, pivot, hit.point, delay);
    }
    // A shot into the open sky still flashes, costs a round and starts the reload.
    Flash(pivot, 0.8f, 1.2f);
    --Bullets;
    _curBulletReload = BulletReloadTime;
}

void HeliWeapons::FireRocket() {
    // Both pods must be in the list even though one fires at a time, because the side alternates
    // with each rocket.
    GameObject* pod = WeaponsPivot.size() > 2 ? WeaponsPivot[_rightRocketSide ? 1 : 2].get() : nullptr;
    if (!pod)
        return;
    Flash(pod, 0.9f, 1.1f);
    _rightRocketSide = !_rightRocketSide;
    Transform* p = pod->transform();
    RaycastHit hit;
    if (Physics::Raycast(p->position(), p->forward(), hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                         QueryTriggerInteraction::Ignore)) {
        const float delay = (hit.point - p->position()).magnitude() * kRocketDelayPerMetre;
        StartRoutine(RocketFlight(hit.collider->gameObject(), hit.point, delay));
        ShowFlight(rocketModel, pod, hit.point, delay);
    } else {
        // With nothing hit there is no RocketFlight, so no blast or damage; the model just flies
        // out to missRange at the usual rocket speed.
        ShowFlight(rocketModel, pod, p->position() + p->forward() * missRange,
                   missRange * kRocketDelayPerMetre);
    }
    --Rockets;
    _curRocketReload = RocketReloadTime;
}

// The target is held as a Ref by value because the routine outlives the call that started it, and
// the object may be destroyed during the wait; it then reads as null and the hit is dropped.
Routine HeliWeapons::BulletFlight(Ref<GameObject> target, float delay) {
    ++inFlight_;
    co_await WaitForSeconds(delay);
    // Counted down before the target check, so the early return cannot leave a shot counted as in
    // flight.
    --inFlight_;
    GameObject* t = target.get();
    if (!t)
        co_return;
    // The push follows the helicopter's heading at impact, not the one it had when it fired.
    if (auto* rb = t->GetComponent<Rigidbody>())
        rb->AddForce(HeliForward() * kBulletPush, ForceMode::Force);
    Damage(t, bulletDamage, false);
}

Routine HeliWeapons::RocketFlight(Ref<GameObject> target, Vector3 point, float delay) {
    ++inFlight_;
    co_await WaitForSeconds(delay);
    --inFlight_;
    GameObject* t = target.get();
    if (!t)
        co_return;
    if (auto* rb = t->GetComponent<Rigidbody>())
        rb->AddForce(HeliForward() * kRocketPush, ForceMode::Force);
    // The blast only pushes the bodies around the point; damage goes to the struck object alone.
    for (Collider* c : Physics::OverlapSphere(point, kBlastRadius))
        if (auto* rb = c->GetComponent<Rigidbody>())
            rb->AddExplosionForce(kBlastForce, point, kBlastRadius, kBlastUpwards);
    if (rocketImpact)
        Instantiate(*rocketImpact, point, Quaternion::identity());
    Damage(t, rocketDamage, true);
}

}  // namespace nh
