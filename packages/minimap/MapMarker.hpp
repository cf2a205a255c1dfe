#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Color.hpp"
#include "packages/minimap/MapIcon.hpp"

namespace nh {

// Puts its object on the mini-map. The icon goes when the component or its object is
// destroyed or switched off.
class MapMarker : public Behaviour {
public:
    MapIcon icon = MapIcon::MissionTarget;
    Color color{1.0f, 0.85f, 0.1f, 1};
    // Kept on the map's rim, pointing the way, when farther than the map shows.
    bool clampToEdge = true;
    // Canvas units across.
    float size = 20;

    // Every enabled marker of the running scenes, oldest first.
    static const std::vector<MapMarker*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace nh
