/*
 * Launches the bullet and schedules its removal when it starts, then deals damage chosen by the
 * layer of each collider it enters. A hit does not remove the bullet, so one shot can hurt several
 * targets before its time runs out.
 */
#include "game/combat/BulletScript.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/ProjectileLaunch.hpp"

namespace nh {

// A zero or negative lifeCycle gives a delay of 0.
void BulletScript::DestroyGameObject() { Destroy(gameObject(), lifeCycle > 0 ? lifeCycle : 0); }

void BulletScript::Start() {
    DestroyGameObject();
    LaunchImpulse(*this, Speed);
}

void BulletScript::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* hit = other->gameObject();
    // Runners (17) and every other layer take nothing from this bullet.
    switch (hit->layer) {
        // Each case looks for its component on the collider's own object.
        case GameLayers::Enemies:
            if (auto* e = hit->GetComponent<EnemyFireGroundedRobot>()) e->ReduceEnemyHealth(kEnemyDamage);
            break;
        case GameLayers::Civilians:
            if (auto* c = hit->GetComponent<CiviliansAI>()) c->GetDamage(kCivilianDamage);
            break;
        case GameLayers::Vehicles:
            if (auto* b = hit->GetComponent<Blast>()) b->GetDamage(kVehicleDamage, hit);
            break;
        case GameLayers::PoliceCars:
            // At 10 a hit, Blast2's default health of 100 lasts ten bullets.
            if (auto* b = hit->GetComponent<Blast2>()) b->GetDamage(kPoliceCarDamage, hit);
            break;
        default:
            break;
    }
}

}  // namespace nh
