/*
 * Takes one enemy shot from launch to removal. Start pushes the bullet off and records where it
 * stands, and from then on FixedUpdate casts a ray over the stretch covered since the last step.
 * That ray and a physical contact both lead to Hit, where spent_ lets the first of them count and
 * turns the others away.
 */
#include "game/combat/EnemyBulletMover.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/EnemyHitReport.hpp"
#include "game/missions/GameManager.hpp"

namespace nh {

namespace {
// What a bullet's sweep can strike: everything but other enemy bullets and the enemies firing them.
constexpr int kSweepMask = ~((1 << GameLayers::EnemyBullets) | (1 << GameLayers::Enemies));
}  // namespace

EnemyBulletMover::~EnemyBulletMover() = default;

void EnemyBulletMover::Awake() {
    // Bullets leave the muzzle inside their shooter's reach: they pass through enemies and each other.
    gameObject()->layer = GameLayers::EnemyBullets;
    // The layer matrix is shared by all bullets, so the first one sets it and later ones skip it.
    if (!Physics::GetIgnoreLayerCollision(GameLayers::EnemyBullets, GameLayers::Enemies)) {
        Physics::IgnoreLayerCollision(GameLayers::EnemyBullets, GameLayers::Enemies);
        Physics::IgnoreLayerCollision(GameLayers::EnemyBullets, GameLayers::EnemyBullets);
    }
}

void EnemyBulletMover::Start() {
    Destroy(gameObject(), float(Lifetime));
    lastPosition_ = transform()->position();
    if (auto* rb = GetComponent<Rigidbody>())
        rb->AddForce(transform()->forward() * Speed, ForceMode::Impulse);
    launched_ = true;
}

void EnemyBulletMover::FixedUpdate() {
    if (spent_ || !launched_)
        return;
    const Vector3 now = transform()->position();
    const Vector3 step = now - lastPosition_;
    const float length = step.magnitude();
    RaycastHit hit;
    // At 80 m/s and a 0.02 s step a bullet covers 1.6 m, enough to jump a body between two steps.
    // The length test keeps a resting bullet from dividing by zero.
    if (length > 1e-5f &&
        Physics::Raycast(lastPosition_, step / length, hit, length, kSweepMask, QueryTriggerInteraction::Ignore) &&
        hit.collider && hit.collider->gameObject() != gameObject()) {
        Hit(hit.collider->gameObject());
        return;
    }
    lastPosition_ = now;
}

void EnemyBulletMover::OnCollisionEnter(const Collision& collision) { Hit(collision.gameObject); }

void EnemyBulletMover::Hit(GameObject* other) {
    if (spent_)
        return;
    // Set before the removal, since a sweep and a contact in the same step could otherwise both
    // take health.
    spent_ = true;
    if (other && other->CompareTag("Player"))
        if (GameManager* gm = GameManager::instance) {
            EnemyHitReport::Report(lastPosition_);
            gm->ReducePlayerHealth(damage, false);
        }
    Destroy(gameObject());
}

void EnemyBulletMover::OnParticleCollision(GameObject* other) {
    if (other)
        Destroy(other);
}

}  // namespace nh
