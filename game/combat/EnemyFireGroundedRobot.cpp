/*
 * Turns hits on a walking enemy into lost health and, at zero, into its death. ReduceEnemyHealth
 * first alerts the shooter, then lowers the health, and from there either ends in a flinch or runs
 * the shutdown: animator, mover, agent and this behaviour stop, the kill is counted, and the body
 * is left to physics until DisableComplete removes it.
 */
#include "game/combat/EnemyFireGroundedRobot.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Slider.hpp"
#include "game/combat/EnemyRobotMover.hpp"
#include "game/combat/EnemyRobotShooter.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/PlayerController.hpp"

namespace nh {

EnemyFireGroundedRobot::~EnemyFireGroundedRobot() = default;

void EnemyFireGroundedRobot::OnEnable() {
    eRS = GetComponent<EnemyRobotShooter>();
    rb = GetComponent<Rigidbody>();
}

void EnemyFireGroundedRobot::Start() { anim = GetComponent<Animator>(); }

void EnemyFireGroundedRobot::ReduceEnemyHealth(float damage) {
    if (dead)
        return;
    if (EnemyRobotShooter* shooter = eRS.get()) {
        if (!shooter->playerTarget) {
            // An unaware enemy turns on whoever shot it.
            GameManager* gm = GameManager::instance;
            PlayerController* pc = gm && gm->activePlayer ? gm->activePlayer->GetComponent<PlayerController>() : nullptr;
            // With no active player or no hit point on it, the enemy stays unaware but still takes
            // the damage.
            if (pc && pc->targetHitPoint) {
                shooter->isTarget = true;
                shooter->playerTarget = pc->targetHitPoint;
            }
        } else if (auto* sense = GetComponent<SphereCollider>()) {
            sense->radius = 100;
        }
    }
    enemyHealth -= damage;
    if (healthSlider)
        healthSlider->SetValue(enemyHealth);
    if (hitEffect)
        Instantiate(*hitEffect, transform()->position() + Vector3{0, 1.2f, 0}, transform()->rotation());
    // An enemy with a mover uses the mover's animator; anim serves the ones without.
    Animator* animator = eRS && eRS->eRM ? eRS->eRM->animator.get() : anim.get();
    if (enemyHealth > 0) {
        // A flinch, where the animator has one.
        if (animator && animator->HasParameter("Hit"))
            animator->SetTrigger("Hit");
        return;
    }
    // Set before the rest, so the kill below is counted once however many hits follow.
    dead = true;
    if (mainCanvas)
        mainCanvas->SetActive(false);
    if (animator) {
        animator->SetBool("Shoot", false);
        animator->SetTrigger("Dead");
    }
    if (EnemyRobotShooter* shooter = eRS.get()) {
        if (shooter->eRM)
            shooter->eRM->SetEnabled(false);
        // An enabled agent would go on steering the transform against the physics that takes the
        // body over below.
        if (shooter->agent)
            shooter->agent->SetEnabled(false);
    }
    SetEnabled(false);
    if (deathSound)
        if (auto* voice = GetComponent<AudioSource>())
            voice->PlayOneShot(deathSound);
    if (GameManager::instance)
        GameManager::instance->killingGangstarCount();
    // Keeps the world pose, so the body lies where it died and no longer moves with a parent.
    transform()->SetParent(nullptr, true);
    if (rb)
        rb->isKinematic = false;
    if (anim)
        Invoke(&EnemyFireGroundedRobot::DisableComplete, 3.0f);
}

void EnemyFireGroundedRobot::DisableComplete() { Destroy(gameObject()); }

void EnemyFireGroundedRobot::Disable() {
    if (auto* sense = GetComponent<SphereCollider>())
        sense->SetEnabled(false);
    Destroy(gameObject(), 1.0f);
}

}  // namespace nh
