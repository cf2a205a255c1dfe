#include "game/missions/LevelStats.hpp"

namespace nh {

LevelStats::~LevelStats() = default;

}  // namespace nh
