#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/audio/AudioClip.hpp"

namespace nh {

class Animator;
class EnemyRobotShooter;
class Rigidbody;
class Slider;

// Health and death of a walking enemy (layer 16), beside its EnemyRobotShooter and
// EnemyRobotMover. A hit turns an unaware enemy on the player; death stops it, plays its
// death animation, drops the body to physics and counts the kill once.
class EnemyFireGroundedRobot : public Behaviour {
public:
    ~EnemyFireGroundedRobot() override;

    float enemyHealth = 100;
    // Found on the first frame; when present the body is removed 3 s after death.
    Ref<Animator> anim;
    // The floating health bar, hidden at death.
    Ref<GameObject> mainCanvas;
    Ref<Slider> healthSlider;
    // Set once at death; later hits are ignored.
    bool dead = false;
    Ref<Rigidbody> rb;
    Ref<EnemyRobotShooter> eRS;
    // Shown while the enemy drops in; hidden on landing.
    Ref<GameObject> parachute;
    // Spark spawned on the body at each hit (optional).
    const Template* hitEffect = nullptr;
    // Played on death (optional).
    AudioClip deathSound;

    void OnEnable() override;
    void Start() override;

    // Every hit on a walking enemy comes through here.
    void ReduceEnemyHealth(float damage);
    // End of the death sequence: the body is removed.
    void DisableComplete();
    // Switches off the detection sphere and removes the enemy a second later.
    void Disable();
};

}  // namespace nh
