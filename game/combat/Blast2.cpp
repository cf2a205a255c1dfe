#include "game/combat/Blast2.hpp"

#include "game/missions/GameManager.hpp"

namespace nh {

Blast2::~Blast2() = default;

void Blast2::GetDamage(float damageAmt, GameObject*) { health -= damageAmt; }

}  // namespace nh
