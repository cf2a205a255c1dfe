#include "game/combat/TNT.hpp"

#include "game/missions/GameManager.hpp"

namespace nh {

TNT::~TNT() = default;

void TNT::DisableTNT() { gameObject()->SetActive(false); }

}  // namespace nh
