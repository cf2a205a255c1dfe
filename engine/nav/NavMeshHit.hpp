#pragma once
#include "engine/math/Vector3.hpp"

namespace nh {

// Result of a navmesh query.
struct NavMeshHit {
    Vector3 position;
    // Surface normal at a raycast hit (horizontal), up for a sampled point.
    Vector3 normal;
    // Metres from the query point.
    float distance = 0;
    bool hit = false;
};

}  // namespace nh
