/*
 * Blows up a bomb in one of two ways: by the target coming near in Update, or by a direct call to
 * DisableTNT. Both set dead first, so the bomb goes off once, then spawn the effect, throw the
 * pieces and the vehicle, and remove the object after 4 s. Only the proximity blast throws the
 * target as well, and only the direct one schedules the objective call.
 */
#include "game/combat/TNT.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/combat/AirStrike.hpp"
#include "game/combat/CiviliansAI.hpp"

namespace nh {

namespace {

// The centre is shifted by a random offset of up to one unit, so repeated blasts scatter
// differently. A null body is accepted, which lets callers pass a component lookup straight in.
void Throw(Rigidbody* rb, float force, const Vector3& centre, float radius, float upLift) {
    if (rb) rb->AddExplosionForce(force, centre + Random::insideUnitSphere(), radius, upLift, ForceMode::Impulse);
}

}  // namespace

TNT::~TNT() = default;

BoxCollider* TNT::box() const { return GetComponent<BoxCollider>(); }

void TNT::Update() {
    Transform* t = target.get();
    if (!t) return;
    playerPos = t->position() - transform()->position();
    // The squared distance is compared with maxRange as it stands, so a maxRange of 100 means a
    // radius of 10.
    isInRange = playerPos.sqrMagnitude() < maxRange;
    BoxCollider* b = box();
    if (!isInRange || dead || (b && b->enabled())) return;

    // Proximity detonation: the player is caught as well.
    dead = true;
    if (b) b->SetEnabled(false);
    GameObject* fx = SpawnBlast();
    if (humVee)
        if (auto* rb = humVee->GetComponent<Rigidbody>()) rb->isKinematic = false;
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) {
        // An impulse is divided by mass, so the mass has to be set before the throw to shape the
        // target's flight.
        rb->mass = 500;
        Throw(rb, powerOfExplosion, t->position(), explotionRadius, forceUpLiftValue);
    }
    ThrowHumVee();
    if (enemySoldier)
        if (auto* anim = enemySoldier->GetComponent<Animator>()) anim->Play("die");
    // True takes in inactive children too. Each piece is thrown from near its own position, unlike
    // in DisableTNT, where all share one origin.
    for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>(true)) {
        rb->isKinematic = false;
        Throw(rb, powerOfExplosion, rb->transform()->position(), explotionRadius, forceUpLiftValue);
        if (auto* r = rb->gameObject()->GetComponent<MeshRenderer>())
            if (Material* m = r->material()) m->color = Color{0, 0, 0, 1};
    }
    Blacken(enemySoldier.get());
    Blacken(t->gameObject());
    Blacken(humVee.get(), true);
    if (fx) Destroy(fx, 2.0f);
    Destroy(gameObject(), 4.0f);
}

void TNT::DisableTNT() {
    // A bomb goes off once, however many missiles reach it in the same moment.
    if (dead) return;
    dead = true;
    if (BoxCollider* b = box()) b->SetEnabled(false);
    GameObject* fx = SpawnBlast();
    Transform* t = target.get();
    // The blast is centred on the target, pushing pieces away from it; without a target the bomb's
    // own position serves.
    const Vector3 from = t ? t->position() : transform()->position();
    for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>(true)) {
        rb->isKinematic = false;
        Throw(rb, powerOfExplosion, from, explotionRadius, forceUpLiftValue);
        // Later missiles find no "Enemy" here.
        rb->gameObject()->tag = "Done";
        if (auto* r = rb->gameObject()->GetComponent<MeshRenderer>())
            if (Material* m = r->material()) m->color = Color{0, 0, 0, 1};
    }
    if (humVee)
        if (auto* rb = humVee->GetComponent<Rigidbody>()) rb->isKinematic = false;
    ThrowHumVee();
    if (enemySoldier)
        if (auto* anim = enemySoldier->GetComponent<Animator>()) anim->Play("die");
    Blacken(enemySoldier.get());
    Blacken(humVee.get(), true);
    if (fx) Destroy(fx, 2.0f);
    Destroy(gameObject(), 4.0f);
    // At 3 s this runs ahead of the removal at 4 s, which would otherwise drop the pending call.
    Invoke(&TNT::objectiveUpdateCall, 3.0f);
}

void TNT::EnableTNT() {
    if (auto* r = GetComponent<MeshRenderer>()) r->SetEnabled(true);
    if (BoxCollider* b = box()) b->SetEnabled(true);
}

void TNT::BlastPlayer() {
    Transform* t = target.get();
    if (!t) return;
    if (auto* audio = t->gameObject()->GetComponent<AudioSource>()) audio->SetEnabled(false);
    if (blast) Destroy(Instantiate(*blast, t->position(), t->rotation()), 2.0f);
}

void TNT::objectiveUpdateCall() { Log::Info("TNT: objective update"); }

GameObject* TNT::SpawnBlast() {
    // Civilians are scared even if no blast effect is assigned, because this comes before the
    // early return.
    CiviliansAI::PanicAt(transform()->position(), 30);
    if (!blast) return nullptr;
    const Quaternion facing = target ? target->rotation() : transform()->rotation();
    return Instantiate(*blast, transform()->position(), facing);
}

void TNT::ThrowHumVee() {
    if (!humVee) return;
    Transform* t = target.get();
    const Vector3 from = t ? t->position() : transform()->position();
    // The vehicle gets a five-hundredth of the force: 1000 becomes 2.
    Throw(humVee->GetComponent<Rigidbody>(), powerOfExplosion * 0.002f, from, explotionRadius, forceUpLiftValue);
}

}  // namespace nh
