#pragma once
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

class AudioSource;
class EnemyFireGroundedRobot;
class EnemyRobotMover;
class NavMeshAgent;
class Transform;

// The walking enemy's brain: patrols the game manager's patrol points, takes the player (or
// `targetOther`) as its target when it enters the detection sphere, chases on the navmesh,
// stands and shoots, and reloads now and then. Decisions run on timed checks (every 0.5 s,
// reload every 6 s); aiming and the shot gate run every physics step.
class EnemyRobotShooter : public Behaviour {
public:
    struct WayPoints {
        std::vector<Ref<Transform>> wP;
    };

    ~EnemyRobotShooter() override;

    // Patrol points, rebuilt from the game manager's on the first frame.
    WayPoints wayPoint;
    // The enemy bullet spawned at each shot.
    const Template* bulletParticle = nullptr;
    // The muzzle.
    Ref<Transform> bulletSpawnPoint;
    // Taken as the target when something other than the player enters the detection sphere.
    Ref<Transform> targetOther;
    // What the enemy chases, faces and shoots at.
    Ref<Transform> playerTarget;
    // Walks (patrols and chases); otherwise it only turns and shoots.
    bool isWalker = true;
    Ref<NavMeshAgent> agent;
    Ref<EnemyRobotMover> eRM;
    // Index in `wayPoint.wP` of the patrol point now headed for.
    int random = 0;
    bool isTarget = false;
    Ref<EnemyFireGroundedRobot> eFG;
    // Shot gate, seconds: shots come just over twice this apart.
    float bulletRate = 0.5f;
    float nextFireTime = 0;
    AudioClip gunSound;
    Ref<AudioSource> _audioSource;
    // False while reloading.
    bool shooting = true;
    bool callInvokeOnce = true;
    // Set on the first touch of an object tagged "Ground".
    bool isOnGround = false;
    // Feel: a flash at the muzzle with each shot (optional).
    const Template* muzzleFlash = nullptr;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;

    // Patrol and attack check.
    void WalkingWayPoints();
    void AttackPlayer();
    void EnemyShoot();
    void DelayForReload();
    void Reload();
    void ResetReloading();
    // Knocks the enemy back and kills it.
    void DisableThings();

    // Shots fired so far (for the HUD and tests).
    int shotsFired() const { return shotsFired_; }

private:
    void StandAndShoot();
    class Animator* animator() const;
    void SetSense(bool on);
    int shotsFired_ = 0;
};

}  // namespace nh
