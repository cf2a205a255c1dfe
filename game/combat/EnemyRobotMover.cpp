/*
 * Walks the animator's "Idle" value toward a chosen variant, rests, draws another and repeats for
 * as long as the animator exists; Awake must find it before Start launches the routine.
 */
#include "game/combat/EnemyRobotMover.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Random.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "game/combat/EnemyRobotShooter.hpp"

namespace nh {

EnemyRobotMover::~EnemyRobotMover() = default;

void EnemyRobotMover::Awake() { animator = GetComponent<Animator>(); }

void EnemyRobotMover::Start() { StartRoutine(IdleBlend()); }

void EnemyRobotMover::DisableThings() {
    if (auto* shooter = GetComponent<EnemyRobotShooter>())
        if (shooter->agent)
            shooter->agent->SetEnabled(false);
}

Routine EnemyRobotMover::IdleBlend() {
    for (;;) {
        // Moves 0.01 a frame; the integer part decides, so a falling blend stops just under the next integer.
        for (;;) {
            Animator* a = animator.get();
            if (!a)
                co_return;
            const float v = a->GetFloat("Idle");
            const int whole = int(v);
            if (whole == random)
                break;
            co_await NextFrame();
            // The animator may have been destroyed during the wait.
            if (!animator)
                co_return;
            if (whole < random)
                animator->SetFloat("Idle", v + 0.01f);
            else
                animator->SetFloat("Idle", v - 0.01f);
        }
        co_await WaitForSeconds(8);
        // The upper bound is left out: 3 variants give 0, 1 or 2, and 1 gives 0 each time. Drawing
        // the current one just means another 8 s of rest.
        random = Random::Range(0, maxIdleAnim);
    }
}

}  // namespace nh
