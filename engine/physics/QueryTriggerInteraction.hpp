#pragma once

namespace nh {

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // follow Physics::queriesHitTriggers
    Ignore,
    Collide
};

}  // namespace nh
