/*
 * Runs an enemy through the animator's flags, which are the state shared by two clocks. A
 * repeating check set up in Start chooses between patrol and attack and writes StartWalk and
 * Shoot; the physics step reads those flags to turn the body and fire. Entering the trigger sphere
 * supplies the target, touching the ground unlocks patrol, and a second repeating timer leads to
 * reloads. Without an animator the enemy can still patrol and chase, but it neither turns nor
 * shoots.
 */
#include "game/combat/EnemyRobotShooter.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/EnemyRobotMover.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/PlayerController.hpp"

namespace nh {

EnemyRobotShooter::~EnemyRobotShooter() = default;

Animator* EnemyRobotShooter::animator() const { return eRM ? eRM->animator.get() : nullptr; }

void EnemyRobotShooter::SetSense(bool on) {
    if (auto* sense = GetComponent<SphereCollider>())
        sense->SetEnabled(on);
}

void EnemyRobotShooter::Start() {
    agent = GetComponent<NavMeshAgent>();
    eRM = GetComponent<EnemyRobotMover>();
    eFG = GetComponent<EnemyFireGroundedRobot>();
    _audioSource = GetComponent<AudioSource>();
    wayPoint.wP.clear();
    if (GameManager* gm = GameManager::instance)
        if (Transform* points = gm->enemyWayPointsLevel1.get())
            for (Transform* p : points->children())
                wayPoint.wP.push_back(p);
    if (callInvokeOnce) {
        callInvokeOnce = false;
        Invoke(&EnemyRobotShooter::WalkingWayPoints, 2.0f);
        InvokeRepeating(&EnemyRobotShooter::WalkingWayPoints, 3.0f, 0.5f);
        // The reload cycle exists only if shooting is true at this moment. The first draw comes at
        // 7 s and adds 1 to 4 s, so the first reload falls due 8 to 11 s after Start.
        if (shooting)
            InvokeRepeating(&EnemyRobotShooter::DelayForReload, 7.0f, 6.0f);
    }
}

void EnemyRobotShooter::WalkingWayPoints() {
    GameManager* gm = GameManager::instance;
    if ((eFG && eFG->dead) || (gm && gm->gameOver))
        return;
    Animator* a = animator();
    if (gm && gm->gamePaused) {
        if (a)
            a->SetBool("Shoot", false);
        return;
    }
    NavMeshAgent* nav = agent.get();
    if (!nav)
        return;
    // A target takes precedence over the ground check below, so an enemy still in the air can
    // already attack.
    if (isTarget) {
        AttackPlayer();
        return;
    }
    if (!isOnGround)
        return;
    if (a) {
        a->SetBool("Shoot", false);
        a->SetBool("StartWalk", false);
    }
    if (wayPoint.wP.empty() || !isWalker)
        return;
    if (a)
        a->SetBool("StartWalk", true);
    // An index left outside the list is pulled back in: 7 with four points becomes 3. The empty
    // list was ruled out above, so the upper bound is at least 0.
    random = std::clamp(random, 0, int(wayPoint.wP.size()) - 1);
    auto pointAt = [&](int i) -> Transform* { return wayPoint.wP[size_t(i)].get(); };
    if (Transform* p = pointAt(random); p && nav->isOnNavMesh())
        nav->SetDestination(p->position());
    Transform* current = pointAt(random);
    if (current && Vector3::Distance(transform()->position(), current->position()) < 25) {
        const int count = int(wayPoint.wP.size());
        // The draw repeats until the index changes, which needs at least two points; with one the
        // loop would never end.
        if (count > 1) {
            const int previous = random;
            do
                random = Random::Range(0, count);
            while (random == previous);
        } else {
            random = 0;
        }
        if (Transform* next = pointAt(random); next && nav->isOnNavMesh())
            nav->SetDestination(next->position());
    } else if (current && nav->isOnNavMesh()) {
        nav->SetDestination(current->position());
    }
}

void EnemyRobotShooter::AttackPlayer() {
    GameManager* gm = GameManager::instance;
    Animator* a = animator();
    if ((gm && gm->gameOver) || (a && a->GetBool("Electricuted")))
        return;
    if ((gm && gm->gamePaused) || (a && a->GetBool("Reload"))) {
        if (a)
            a->SetBool("Shoot", false);
        return;
    }
    Transform* target = playerTarget.get();
    if (!target)
        return;
    if (target->position().y > 50) {
        // High in the air, beyond walking reach: fire from where it stands.
        StandAndShoot();
        return;
    }
    const float d = Vector3::Distance(transform()->position(), target->position());
    const float s = agent ? agent->stoppingDistance : 0.0f;
    // Between the two thresholds nothing changes, so the enemy doesn't flicker between chasing and
    // standing. With a stopping distance of 10 it chases beyond 15, stands below 14.5 and in
    // between keeps doing what it did.
    if (d > s + 5) {
        SetSense(true);
        if (a)
            a->SetBool("Shoot", false);
        if (isWalker) {
            if (agent && agent->isOnNavMesh()) {
                agent->SetDestination(target->position());
                agent->Resume();
            }
            if (a) {
                a->SetBool("StartWalk", true);
                a->SetFloat("Move", 1);
            }
        }
    } else if (d < s + 4.5f) {
        StandAndShoot();
    }
}

void EnemyRobotShooter::StandAndShoot() {
    // The detection sphere is off while a walker stands, and AttackPlayer turns it on again when
    // the chase resumes.
    if (isWalker) {
        SetSense(false);
        if (agent && agent->isOnNavMesh()) {
            agent->Stop();
            agent->acceleration = 50;
        }
    }
    if (eFG && eFG->enemyHealth > 0) {
        if (Animator* a = animator()) {
            a->SetBool("StartWalk", false);
            a->SetFloat("Move", 0);
            if (shooting)
                a->SetBool("Shoot", true);
        }
    }
}

void EnemyRobotShooter::FixedUpdate() {
    Animator* a = animator();
    if (!a)
        return;
    if (!a->GetBool("StartWalk") && isTarget)
        if (Transform* target = playerTarget.get()) {
            // Only the target's x and z are used, with the enemy's own height, so the body turns
            // without tilting.
            const Vector3 p = target->position();
            transform()->LookAt(Vector3{p.x, transform()->position().y, p.z});
        }
    // The rate counts twice, once in this test and once in the increment below. With 0.5, a shot
    // at 10.0 leaves nextFireTime at 10.5, and the next one waits until after 11.0.
    if (a->GetBool("Shoot") && Time::time > nextFireTime + bulletRate) {
        nextFireTime = Time::time;
        EnemyShoot();
        nextFireTime += bulletRate;
    }
}

void EnemyRobotShooter::EnemyShoot() {
    if (eFG && eFG->dead)
        return;
    Transform* muzzle = bulletSpawnPoint.get();
    if (!muzzle || !bulletParticle)
        return;
    GameObject* shot = Instantiate(*bulletParticle, muzzle->position(), muzzle->rotation());
    if (Transform* target = playerTarget.get())
        shot->transform()->LookAt(target);
    if (muzzleFlash)
        Instantiate(*muzzleFlash, muzzle->position(), shot->transform()->rotation(), muzzle);
    if (_audioSource && gunSound)
        _audioSource->PlayOneShot(gunSound);
    ++shotsFired_;
}

void EnemyRobotShooter::DelayForReload() {
    // The delay is drawn afresh each time, so Reload is a one-off invocation.
    const float delay = Random::Range(1.0f, 4.0f);
    Invoke(&EnemyRobotShooter::Reload, delay);
}

void EnemyRobotShooter::Reload() {
    Animator* a = animator();
    // A reload that falls due while the enemy isn't shooting is dropped; the next timer tick draws
    // another.
    if (!a || !a->GetBool("Shoot"))
        return;
    shooting = false;
    a->SetBool("Shoot", false);
    a->SetBool("Reload", true);
    Invoke(&EnemyRobotShooter::ResetReloading, 3.0f);
}

void EnemyRobotShooter::ResetReloading() {
    // Both flags must be reset before AttackPlayer: it returns early while Reload is set, and
    // StandAndShoot raises Shoot only when shooting is true.
    shooting = true;
    if (Animator* a = animator())
        a->SetBool("Reload", false);
    AttackPlayer();
}

void EnemyRobotShooter::OnTriggerEnter(Collider* other) {
    if (!other)
        return;
    GameObject* go = other->gameObject();
    // A Player-tagged object without a PlayerController falls through to targetOther. No method of
    // this class clears isTarget, so leaving the sphere doesn't end the pursuit.
    if (go->CompareTag("Player"))
        if (auto* pc = go->GetComponent<PlayerController>()) {
            isTarget = true;
            playerTarget = pc->targetHitPoint;
            return;
        }
    if (targetOther) {
        playerTarget = targetOther;
        isTarget = true;
    }
}

void EnemyRobotShooter::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ground"))
        return;
    isOnGround = true;
    if (!eFG)
        return;
    // An active parachute marks the landing; once it is switched off, later ground contacts skip
    // this block.
    if (GameObject* chute = eFG->parachute.get(); chute && chute->activeSelf()) {
        if (eFG->anim)
            eFG->anim->SetEnabled(true);
        else if (Animator* a = animator())
            a->SetEnabled(true);
        chute->SetActive(false);
        // Walking resumes once down on the mesh.
        if (agent && !agent->enabled() && !eFG->dead)
            agent->SetEnabled(true);
    }
}

void EnemyRobotShooter::DisableThings() {
    if (agent)
        agent->SetEnabled(false);
    if (auto* rb = GetComponent<Rigidbody>()) {
        // The body must stop being kinematic before the impulses, because a kinematic body ignores
        // forces. The two equal pushes add up to a throw backwards and upwards at 45 degrees.
        rb->isKinematic = false;
        rb->AddForce(-transform()->forward() * 5, ForceMode::Impulse);
        rb->AddForce(transform()->up() * 5, ForceMode::Impulse);
    }
    if (eFG)
        eFG->ReduceEnemyHealth(500);
}

}  // namespace nh
