#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class Animator;

// Owner of the walking enemy's animator: drifts its "Idle" blend slowly between idle variants.
class EnemyRobotMover : public Behaviour {
public:
    ~EnemyRobotMover() override;

    Ref<Animator> animator;
    // Number of idle variants blended by "Idle".
    int maxIdleAnim = 1;
    // The idle variant now blended toward.
    int random = 0;

    void Awake() override;
    void Start() override;

    // Switches off the navigation agent of the enemy's brain.
    void DisableThings();

private:
    Routine IdleBlend();
};

}  // namespace nh
