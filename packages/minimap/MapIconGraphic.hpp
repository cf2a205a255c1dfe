#pragma once
#include "engine/math/Vector2.hpp"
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
    // Drawn a little faded while it sits on the map's rim, with a pointer out along `pointing`.
    bool onEdge = false;
    // Unit direction on screen (x right, y up) from the map's middle to the marker.
    Vector2 pointing{0, 1};

    void PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) override;
};

}  // namespace nh
