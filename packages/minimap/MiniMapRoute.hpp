#pragma once
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/Graphic.hpp"

namespace nh {

class MiniMapCanvas;

// A route drawn over the mini-map: a thick line through world points, cut at the map's rim.
class MiniMapRoute : public Graphic {
public:
    Ref<MiniMapCanvas> map;
    // World points in order, from the player to the goal.
    std::vector<Vector3> points;
    // Canvas units across.
    float width = 5;

    void PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) override;
    // Quads drawn last frame (for tests: zero when there is nothing to show).
    int drawnSegments() const { return drawn_; }

private:
    int drawn_ = 0;
};

}  // namespace nh
