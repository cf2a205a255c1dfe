/*
 * Defines the destructor out of line; the rest of the class is data.
 */
#include "game/player/WeaponStats.hpp"

namespace nh {

WeaponStats::~WeaponStats() = default;

}  // namespace nh
