#pragma once
#include <memory>
#include <vector>

#include "engine/math/Vector2.hpp"
#include "engine/render/Color.hpp"

namespace nh {

class Texture;

// What the mini-map draws, top-down in world metres (x east, z north): filled polygons in
// order over a background. The scene fills it from its own plan.
class MiniMapData {
public:
    struct Shape {
        std::vector<Vector2> polygon;  // x, z corners, either winding
        Color color;
    };

    Vector2 min{-500, -500}, max{500, 500};
    Color background{0.16f, 0.18f, 0.2f, 1};
    std::vector<Shape> shapes;

    void AddRect(float minX, float minZ, float maxX, float maxZ, const Color& color);
    void AddPolygon(std::vector<Vector2> polygon, const Color& color);
    // The map as a texture at `metresPerPixel`; row 0 is the south edge.
    std::shared_ptr<Texture> Render(float metresPerPixel = 1.0f) const;
};

}  // namespace nh
