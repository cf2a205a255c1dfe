#pragma once
#include "engine/ui/Graphic.hpp"
#include "packages/minimap/MapIcon.hpp"

namespace nh {

// Draws one map icon as flat shapes in its rectangle, with a dark rim so it reads on any ground.
class MapIconGraphic : public Graphic {
public:
    MapIcon icon = MapIcon::MissionTarget;
    // Degrees clockwise on screen (vehicles and the player's arrow).
    float rotation = 0;
    Color rim{0.05f, 0.05f, 0.08f, 0.9f};
    // Drawn a little faded while it sits on the map's rim.
    bool onEdge = false;

    void PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) override;
};

}  // namespace nh
