#include "game/combat/EnemyFireGroundedRobot.hpp"

#include "game/missions/GameManager.hpp"

namespace nh {

EnemyFireGroundedRobot::~EnemyFireGroundedRobot() = default;

void EnemyFireGroundedRobot::ReduceEnemyHealth(float damage) {
    if (dead)
        return;
    enemyHealth -= damage;
    if (enemyHealth > 0)
        return;
    dead = true;
    if (GameManager::instance)
        GameManager::instance->killingGangstarCount();
}

}  // namespace nh
