/*
 * Picks where a vehicle goes at the end of a path. ChooseEntry gets each next path's first
 * waypoint from EntryOf, sorts them into onward ways and U-turns by heading, and picks from the
 * onward ones if there are any.
 */
#include "packages/driving/WayController.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "packages/driving/TrafficWaypoint.hpp"

namespace nh {

// Missing paths are left out, so positions in this list need not match the indices EntryOf takes.
std::vector<Transform*> WayController::LivePaths() const {
    std::vector<Transform*> out;
    for (const auto& p : nextPaths)
        if (Transform* t = p.get()) out.push_back(t);
    return out;
}

Transform* WayController::EntryOf(int index) const {
    if (index < 0 || index >= int(nextPaths.size())) return nullptr;
    Transform* p = nextPaths[size_t(index)].get();
    return p && p->childCount() > 0 ? p->GetChild(0) : nullptr;
}

// With no usable arriving heading, the dot product is 0 for each entry and all count as going on.
Transform* WayController::ChooseEntry(float pick, const Vector3& arrivingHeading) const {
    std::vector<Transform*> ahead, back;
    Vector3 in{arrivingHeading.x, 0, arrivingHeading.z};
    in = in.sqrMagnitude() > 1e-6f ? in.normalized() : Vector3{};
    for (int i = 0; i < int(nextPaths.size()); ++i) {
        Transform* e = EntryOf(i);
        if (!e) continue;
        // The entry's heading: towards its next waypoint, else the way it faces.
        Vector3 out = e->forward();
        if (auto* wp = e->gameObject()->GetComponent<TrafficWaypoint>())
            if (Transform* n = wp->NextWaypoint(); n && (n->position() - e->position()).sqrMagnitude() > 0.01f)
                out = n->position() - e->position();
        out.y = 0;
        // Less than about 150 degrees of turn counts as going on; more is a U-turn.
        (Vector3::Dot(in, out.sqrMagnitude() > 1e-6f ? out.normalized() : out) > -0.87f ? ahead : back).push_back(e);
    }
    const auto& from = ahead.empty() ? back : ahead;
    if (from.empty()) return nullptr;
    // With three entries a pick of 0.5 gives 1.5, so index 1. The clamp keeps a pick of 1 inside
    // the list.
    int k = int(std::clamp(pick, 0.0f, 0.9999f) * float(from.size()));
    return from[size_t(std::min(k, int(from.size()) - 1))];
}

}  // namespace nh
