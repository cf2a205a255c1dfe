/*
 * Gives the price tag's destructor its one definition, with default behaviour.
 */
#include "game/menus/VehicleStats.hpp"

namespace nh {

VehicleStats::~VehicleStats() = default;

}  // namespace nh
