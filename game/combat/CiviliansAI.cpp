#include "game/combat/CiviliansAI.hpp"

#include "game/missions/GameManager.hpp"

namespace nh {

CiviliansAI::~CiviliansAI() = default;

void CiviliansAI::GetDamage(float damageAmt) {
    if (isDead)
        return;
    health -= damageAmt;
    if (health <= 0)
        isDead = true;
}

}  // namespace nh
