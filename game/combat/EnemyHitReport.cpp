/*
 * Overwrites the last hit's origin and time, and counts every report.
 */
#include "game/combat/EnemyHitReport.hpp"

#include "engine/core/Time.hpp"

namespace nh {

void EnemyHitReport::Report(const Vector3& from) {
    lastFrom = from;
    lastTime = Time::timeAsDouble;
    ++hits;
}

}  // namespace nh
