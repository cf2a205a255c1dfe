/*
 * Keeps a runner fleeing and lets certain missions hurt it. The animator's RunNow flag is the
 * running state itself: the trigger or a mission 9 hit sets it, and Update steers the agent only
 * while it is on, so a runner without an animator isn't steered. Death clears the flag, then shuts
 * down the component and the agent.
 */
#include "game/combat/SpookyRunner.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Slider.hpp"
#include "game/missions/GameManager.hpp"
#include "packages/minimap/MapMarker.hpp"

namespace nh {

SpookyRunner::~SpookyRunner() = default;

void SpookyRunner::Start() {
    anim = GetComponent<Animator>();
    rb = GetComponent<Rigidbody>();
    agent_ = GetComponent<NavMeshAgent>();
}

void SpookyRunner::OnTriggerEnter(Collider* other) {
    if (dead || !other || !other->gameObject()->CompareTag("Player")) return;
    SetRunning(true);
}

void SpookyRunner::ReduceEnemyHealth(float damage) {
    if (dead) return;
    GameManager* gm = GameManager::instance;
    const int level = gm ? gm->levelNum : -1;
    // Without a manager the level is -1, so gm is known to be valid here. In mission 6 only the
    // runner whose name matches the active objective is hurt.
    if (level == 6 && gm->activeObjective && gm->activeObjective->name == gameObject()->name) {
        enemyHealth -= damage;
        if (healthSlider) healthSlider->SetValue(enemyHealth);
    } else if (level == 9) {
        SetRunning(true);
        enemyHealth -= damage;
        if (healthSlider) healthSlider->SetValue(enemyHealth);
    }
    if (enemyHealth > 0) return;
    dead = true;
    if (mainCanvas) mainCanvas->SetActive(false);
    if (Animator* a = anim.get()) a->SetTrigger("Dead");
    // Comes before the agent is disabled below, since SetRunning resets the path only on an
    // enabled agent.
    SetRunning(false);
    SetEnabled(false);
    if (gm) gm->updateOnce = true;
    if (auto* marker = GetComponent<MapMarker>()) Destroy(marker);
    if (NavMeshAgent* a = agent_.get()) a->SetEnabled(false);
    if (Rigidbody* body = rb.get()) body->isKinematic = false;
}

void SpookyRunner::SetRunning(bool on) {
    if (Animator* a = anim.get()) a->SetBool("RunNow", on);
    if (!on)
        if (NavMeshAgent* a = agent_.get(); a && a->enabled()) a->ResetPath();
    // Zero makes the next Update choose a direction at once.
    legClock_ = 0;
}

bool SpookyRunner::running() const {
    Animator* a = anim.get();
    return a && a->GetBool("RunNow");
}

void SpookyRunner::Update() {
    NavMeshAgent* a = agent_.get();
    if (!a || !a->enabled() || !running()) return;
    legClock_ -= Time::deltaTime;
    if (legClock_ > 0) return;
    // At 4.5 m/s, 0.6 s covers about 2.7 m of the 14 m leg, so the runner is re-aimed long before
    // arriving.
    legClock_ = 0.6f;
    GameManager* gm = GameManager::instance;
    GameObject* player = gm ? gm->activePlayer.get() : nullptr;
    if (!player) return;
    Vector3 away = transform()->position() - player->transform()->position();
    away.y = 0;
    // Within 1 cm of the player on the ground plane there is no usable direction, so it runs
    // straight ahead.
    if (away.sqrMagnitude() < 1e-4f) away = transform()->forward();
    a->speed = runSpeed;
    a->SetDestination(transform()->position() + away.normalized() * fleeDistance);
}

}  // namespace nh
