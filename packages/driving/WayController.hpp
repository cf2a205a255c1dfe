#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

// Sits at the end of a traffic path and names the paths a vehicle may take from there.
class WayController : public Behaviour {
public:
    // The path (parent of its waypoints) that this controller ends.
    Ref<Transform> path;
    // Paths that may follow, each the parent of its waypoints in driving order.
    std::vector<Ref<Transform>> nextPaths;

    // The next paths that still exist.
    std::vector<Transform*> LivePaths() const;
    // The first waypoint of next path `index`, or null.
    Transform* EntryOf(int index) const;
    // Hands a vehicle on: the first waypoint of one of the next paths, picked by `pick` in [0, 1).
    // A path that leads straight back to where the vehicle came from is only taken when it is the
    // only way on. Null when no next path has a waypoint.
    Transform* ChooseEntry(float pick, const Vector3& arrivingHeading) const;
};

}  // namespace nh
