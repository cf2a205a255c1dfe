/*
 * Keeps the shared list of enabled markers that the mini-map walks each frame. Markers add
 * themselves when enabled and leave when disabled or destroyed; leaving twice does no harm.
 */
#include "packages/minimap/MapMarker.hpp"

#include <algorithm>

namespace nh {

namespace {
std::vector<MapMarker*>& Registry() {
    static std::vector<MapMarker*> all;
    return all;
}
void Remove(MapMarker* m) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), m), all.end());
}
}  // namespace

const std::vector<MapMarker*>& MapMarker::All() { return Registry(); }

void MapMarker::OnEnable() {
    auto& all = Registry();
    // A second enable must not list the marker twice, or it would take two icons.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}
void MapMarker::OnDisable() { Remove(this); }
void MapMarker::OnDestroy() { Remove(this); }

}  // namespace nh
