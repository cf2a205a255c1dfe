/*
 * Runs a soldier that fires from a fixed spot as a cycle of shooting and breaks. Update checks the
 * game, its own death, the target and the range in that order, and fires while startFire_ is set.
 * StartAnimation sets that flag and may schedule one break; the break clears it and later leads
 * back to StartAnimation. StopAnimation ends the shooting and raises triggerAnime_, so the cycle
 * starts afresh on the next frame that passes the checks.
 */
#include "game/combat/EnemyFireGrounded1.hpp"

#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/Slider.hpp"
#include "game/combat/EnemyHitReport.hpp"
#include "game/missions/GameManager.hpp"

namespace nh {

EnemyFireGrounded1::~EnemyFireGrounded1() = default;

void EnemyFireGrounded1::Start() {
    audioSource_ = GetComponent<AudioSource>();
    anime_ = GetComponent<Animator>();
    // 512 is bit 9, so the default becomes every layer but 9. The flip happens in place: a mask
    // assigned after this names the layers to hit.
    layerMask = ~layerMask;
}

void EnemyFireGrounded1::SetAnimBool(const char* name, bool on) {
    if (anime_)
        anime_->SetBool(name, on);
}

void EnemyFireGrounded1::Update() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->gameOver) {
        StopAnimation();
        return;
    }
    if (dead_) {
        // Fades by 0.1 a second: from full volume 1 it is near 0.4 when DisableComplete switches
        // the object off after 6 s.
        if (audioSource_)
            audioSource_->volume -= 0.1f * Time::deltaTime;
        return;
    }
    Transform* aim = target.get();
    if (!aim) {
        StopAnimation();
        return;
    }
    Transform* self = transform();
    playerPos_ = aim->position() - self->position();
    // Both sides are squared, which spares a root: 400 means 20 m, and a target at exactly 20 m is
    // out of range.
    isInRange_ = playerPos_.sqrMagnitude() < maxRange;
    if (!isInRange_) {
        StopAnimation();
        return;
    }
    self->SetEulerAngles({0, self->eulerAngles().y, 0});
    if (startFire_) {
        Transform* muzzle = bulletSpawnLocation.get();
        if (muzzle) {
            muzzle->LookAt(aim);
            // Levelled so the visible bullet and flash leave horizontally; the ray below aims
            // again with full pitch, to reach a target higher or lower.
            muzzle->SetEulerAngles({0, muzzle->eulerAngles().y, 0});
        }
        if (Time::time > nextFireTime_ + fireRate) {
            nextFireTime_ = Time::time;
            if (muzzle) {
                if (bullet)
                    Instantiate(*bullet, muzzle->position(), muzzle->rotation());
                if (muzzleFlash)
                    Instantiate(*muzzleFlash, muzzle->position(), muzzle->rotation(), muzzle);
                muzzle->LookAt(aim);
                // Triggers (detection spheres, pick-ups) neither stop nor take a shot.
                if (Physics::Raycast(muzzle->position(), muzzle->forward(), hit_, Mathf::Infinity, layerMask,
                                     QueryTriggerInteraction::Ignore) &&
                    hit_.collider && hit_.collider->gameObject()->CompareTag("Player") && gm) {
                    EnemyHitReport::Report(muzzle->position());
                    gm->ReducePlayerHealth(float(damageValue), false);
                }
            }
            ++shotsFired_;
            // Added on top of the time just stored: with fireRate 1, a shot at 10 s stores 11, and
            // the test above passes again only after 12.
            nextFireTime_ += fireRate;
        }
        if (Time::time > nextFireTimeSound_ + fireRateSound) {
            nextFireTimeSound_ = Time::time;
            if (audioSource_ && gunSound)
                audioSource_->PlayOneShot(gunSound);
            nextFireTimeSound_ += fireRateSound;
        }
    }
    if (triggerAnime_) {
        triggerAnime_ = false;
        StartAnimation();
    }
}

void EnemyFireGrounded1::StartAnimation() {
    startFire_ = true;
    if (anime_) {
        for (const char* b : {"Reload", "Hide", "Walk", "Look"})
            if (anime_->GetBool(b))
                anime_->SetBool(b, false);
        anime_->SetBool("Shoot", true);
        if (reLoad || hide || walk) {
            // With animLength 5 and only reLoad on, the list is 0, 3, 4, so one draw in three
            // reloads. A 3 or 4 schedules no break, and the soldier shoots on.
            std::vector<int> allowed;
            for (int v = 0; v < animLength; ++v)
                if (v >= 3 || (v == 0 && reLoad) || (v == 1 && hide) || (v == 2 && walk))
                    allowed.push_back(v);
            if (!allowed.empty())
                randomAnim_ = allowed[size_t(Random::Range(0, int(allowed.size())))];
        }
    }
    if (randomAnim_ == 0 && reLoad) {
        Invoke(&EnemyFireGrounded1::Reloading, reloadingTime);
    } else if (randomAnim_ == 1 && hide) {
        Invoke(&EnemyFireGrounded1::Hide, hideTime);
    } else if (randomAnim_ == 2 && walk) {
        Transform* probe = detectionPt ? detectionPt.get() : transform();
        // A seat ahead means looking around instead of walking; if the ray meets nothing, no break
        // is scheduled at all.
        if (Physics::Raycast(probe->position(), probe->forward(), hit_Detection_, 1000)) {
            if (hit_Detection_.collider && hit_Detection_.collider->gameObject()->CompareTag("Seat"))
                Invoke(&EnemyFireGrounded1::StopAnimation1, 2.0f);
            else
                Invoke(&EnemyFireGrounded1::Walk, walkTime);
        }
    }
}

void EnemyFireGrounded1::Reloading() {
    startFire_ = false;
    SetAnimBool("Reload", true);
    Invoke(&EnemyFireGrounded1::StartAnimation, 2.0f);
}

void EnemyFireGrounded1::Hide() {
    startFire_ = false;
    SetAnimBool("Hide", true);
    Invoke(&EnemyFireGrounded1::StartAnimation, 2.5f);
}

void EnemyFireGrounded1::Walk() {
    startFire_ = false;
    SetAnimBool("Walk", true);
    Invoke(&EnemyFireGrounded1::StartAnimation, 2.0f);
}

void EnemyFireGrounded1::StopAnimation1() {
    startFire_ = false;
    SetAnimBool("Look", true);
    // Goes through triggerAnime_ rather than straight to StartAnimation, so shooting resumes only
    // from an Update that finds the target in range.
    Invoke(&EnemyFireGrounded1::TriggerAnim, 2.0f);
}

void EnemyFireGrounded1::TriggerAnim() { triggerAnime_ = true; }

void EnemyFireGrounded1::StopAnimation() {
    startFire_ = false;
    SetAnimBool("Shoot", false);
    triggerAnime_ = true;
}

void EnemyFireGrounded1::ReduceEnemy(float damage) {
    enemyHealth -= damage;
    if (Slider)
        Slider->SetValue(enemyHealth);
    // Zero counts as dead: four hits of 25 kill from 100. Hits on a dead soldier still lower the
    // health and the bar but start no second death.
    if (enemyHealth > 0 || dead_)
        return;
    dead_ = true;
    if (anime_)
        anime_->SetTrigger("Dead");
    if (auto* capsule = GetComponent<CapsuleCollider>())
        capsule->SetEnabled(false);
    if (Transform* self = transform(); self->childCount() > 0)
        self->GetChild(0)->gameObject()->SetActive(false);
    if (ragdollDummy)
        Destroy(Instantiate(*ragdollDummy, transform()->position(), transform()->rotation()), 5.0f);
    if (anime_)
        Invoke(&EnemyFireGrounded1::DisableComplete, 6.0f);
    if (blast)
        Destroy(Instantiate(*blast, transform()->position(), transform()->rotation()), 1.0f);
}

void EnemyFireGrounded1::DisableComplete() { gameObject()->SetActive(false); }

}  // namespace nh
