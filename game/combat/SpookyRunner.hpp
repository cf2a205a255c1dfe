#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

class Animator;
class NavMeshAgent;
class Rigidbody;
class Slider;

// A runner (layer 17): starts running when the player comes near, and can be hurt only by the
// mission that hunts it (the case carrier in mission 6, every informant in mission 9).
class SpookyRunner : public Behaviour {
public:
    ~SpookyRunner() override;

    float enemyHealth = 100;
    // Found on the first frame.
    Ref<Animator> anim;
    Ref<Rigidbody> rb;
    // The floating health bar, hidden at death, and its slider.
    Ref<GameObject> mainCanvas;
    Ref<Slider> healthSlider;
    bool dead = false;

    // With a navigation agent on the runner, running also carries it away from the player:
    // metres per second, and how far ahead each leg of the run is set.
    float runSpeed = 4.5f;
    float fleeDistance = 14;

    void ReduceEnemyHealth(float damage);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

private:
    void SetRunning(bool on);
    bool running() const;

    Ref<NavMeshAgent> agent_;
    float legClock_ = 0;
};

}  // namespace nh
