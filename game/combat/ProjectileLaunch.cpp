/*
 * Sets a new projectile going: schedules its removal, pushes it once and switches off collisions
 * with whoever fired it. The bullet and the missile call IgnoreShooter first, so the exclusions
 * stand before the body is pushed.
 */
#include "game/combat/ProjectileLaunch.hpp"

#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/GameLayers.hpp"

namespace nh {

void LaunchProjectile(Behaviour& projectile, float lifetime, float speed) {
    Destroy(projectile.gameObject(), lifetime > 0 ? lifetime : 0);
    LaunchImpulse(projectile, speed);
}

void LaunchImpulse(Behaviour& projectile, float speed) {
    GameObject* go = projectile.gameObject();
    // An impulse is divided by mass: a speed of 50 gives 50 m/s to a body of mass 1 but 25 to one
    // of mass 2.
    if (auto* rb = go->GetComponent<Rigidbody>()) rb->AddForce(go->transform()->forward() * speed, ForceMode::Impulse);
}

namespace {

// The colliders that make up `body` (its own and its children's that belong to it).
void BodyColliders(Rigidbody* body, std::vector<Collider*>& out) {
    for (Collider* c : body->gameObject()->GetComponentsInChildren<Collider>())
        if (c->attachedRigidbody() == body) out.push_back(c);
}

}  // namespace

void IgnoreShooter(Behaviour& projectile, float reach) {
    GameObject* go = projectile.gameObject();
    const std::vector<Collider*> own = go->GetComponentsInChildren<Collider>();
    if (own.empty()) return;
    Rigidbody* ownBody = go->GetComponent<Rigidbody>();
    std::vector<Collider*> shooter;
    // The carrier's colliders are excluded whatever the reach, which limits only the player search
    // below.
    if (Transform* parent = go->transform()->parent())
        if (Rigidbody* carrier = parent->gameObject()->GetComponentInParent<Rigidbody>()) BodyColliders(carrier, shooter);
    for (Collider* c : Physics::OverlapSphere(go->transform()->position(), reach, 1 << GameLayers::Player,
                                              QueryTriggerInteraction::Ignore)) {
        Rigidbody* body = c->attachedRigidbody();
        // The projectile's own body is left out, otherwise its colliders could land in both lists.
        if (body && body != ownBody && body->gameObject()->CompareTag("Player")) BodyColliders(body, shooter);
    }
    for (Collider* mine : own)
        for (Collider* theirs : shooter) Physics::IgnoreCollision(mine, theirs);
}

}  // namespace nh
