/*
 * Draws the round map as a fan of textured triangles. The disc's outline stays fixed on screen;
 * moving, turning and zooming the map change just the texture coordinates.
 */
#include "packages/minimap/MiniMapView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/render/Texture.hpp"

namespace nh {

void MiniMapView::PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) {
    (void)scale;
    const Vector2 c{pixels.x + pixels.width * 0.5f, pixels.y + pixels.height * 0.5f};
    const float r = std::min(pixels.width, pixels.height) * 0.5f;
    if (r <= 0 || radius <= 0) return;
    const float h = heading * Mathf::Deg2Rad, cs = std::cos(h), sn = std::sin(h);
    const float w = std::max(1e-3f, worldMax.x - worldMin.x), d = std::max(1e-3f, worldMax.y - worldMin.y);
    const Color col = drawColor();
    // Screen offset (right, up) in units of the radius -> texture uv of that world point.
    auto uvAt = [&](float sx, float sy) {
        // The reverse of MapOffset's rotation, and the two must stay in step or markers drift off
        // the map. With heading 90, screen up (0, 1) reads the point one radius east of the
        // centre.
        float wx = centre.x + (sx * cs + sy * sn) * radius;
        float wz = centre.y + (-sx * sn + sy * cs) * radius;
        return Vector2{(wx - worldMin.x) / w, (wz - worldMin.y) / d};
    };
    const Vector2 uc = uvAt(0, 0);
    // Fewer than eight wedges would no longer look round.
    const int n = std::max(8, segments);
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * Mathf::PI * float(i) / float(n), a1 = 2 * Mathf::PI * float(i + 1) / float(n);
        Vector2 p0{std::cos(a0), std::sin(a0)}, p1{std::cos(a1), std::sin(a1)};
        Vertex2D v0{{c.x + p0.x * r, c.y + p0.y * r}, uvAt(p0.x, p0.y), col};
        Vertex2D v1{{c.x + p1.x * r, c.y + p1.y * r}, uvAt(p1.x, p1.y), col};
        mesh.AddQuad({c, uc, col}, v0, v1, v1);
    }
}

}  // namespace nh
