#include "game/combat/SpookyRunner.hpp"

#include "game/missions/GameManager.hpp"

namespace nh {

SpookyRunner::~SpookyRunner() = default;

void SpookyRunner::ReduceEnemyHealth(float damage) {
    if (dead)
        return;
    enemyHealth -= damage;
    if (enemyHealth <= 0)
        dead = true;
}

}  // namespace nh
