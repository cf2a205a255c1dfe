#include "game/combat/Blast.hpp"

#include "game/missions/GameManager.hpp"

namespace nh {

Blast::~Blast() = default;

void Blast::GetDamage(float damageAmt, GameObject*) { health -= damageAmt; }

}  // namespace nh
