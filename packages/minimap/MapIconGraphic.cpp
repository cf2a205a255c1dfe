/*
 * Builds the mesh of one map icon from triangle fans round the centre of its rectangle.
 * PopulateMesh asks Shape for a unit outline, then passes it to Fan several times at shrinking
 * radii, so the larger dark copy shows as a rim round the coloured one. An icon on the map's edge
 * also gets a pointer wedge and loses a quarter of its opacity.
 */
#include "packages/minimap/MapIconGraphic.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.hpp"

namespace nh {

namespace {

// A convex or star-shaped outline round the origin (unit radius, y up), filled as a fan.
void Fan(UIMesh& mesh, Vector2 c, float r, const std::vector<Vector2>& pts, float rotDeg, const Color& col) {
    // The angle is negated because y points up here, where a positive angle turns anticlockwise.
    // With rotDeg 90 the point (0, 1) lands on (1, 0), a clockwise quarter turn.
    const float a = -rotDeg * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    auto at = [&](Vector2 p) { return Vector2{c.x + (p.x * cs - p.y * sn) * r, c.y + (p.x * sn + p.y * cs) * r}; };
    for (size_t i = 0; i < pts.size(); ++i) {
        // The modulo joins the last point back to the first, so outlines are listed without
        // repeating their start.
        Vector2 p0 = at(pts[i]), p1 = at(pts[(i + 1) % pts.size()]);
        // Each wedge is a triangle passed as a quad whose last corner is doubled.
        mesh.AddQuad({c, {0, 0}, col}, {p0, {0, 0}, col}, {p1, {0, 0}, col}, {p1, {0, 0}, col});
    }
}

std::vector<Vector2> Shape(MapIcon icon) {
    std::vector<Vector2> s;
    switch (icon) {
        case MapIcon::MissionTarget:
            for (int i = 0; i < 10; ++i) {
                // Ten points 36 degrees apart, starting straight up; even ones reach the full
                // radius and odd ones 0.42 of it, which gives five tips.
                float a = Mathf::PI * 0.5f - float(i) * Mathf::PI / 5;
                float r = i % 2 ? 0.42f : 1.0f;
                s.push_back({std::cos(a) * r, std::sin(a) * r});
            }
            // The fan needs the centre inside every wedge: a star is fine from its middle.
            std::reverse(s.begin(), s.end());
            break;
        case MapIcon::Briefcase: s = {{0, 1}, {0.8f, 0}, {0, -1}, {-0.8f, 0}}; break;
        case MapIcon::DropOff: s = {{-0.85f, 0.85f}, {0.85f, 0.85f}, {0.85f, -0.85f}, {-0.85f, -0.85f}}; break;
        case MapIcon::Vehicle: s = {{0, 1}, {0.75f, -0.8f}, {-0.75f, -0.8f}}; break;
        case MapIcon::PoliceCar: s = {{-0.8f, 0.85f}, {0.8f, 0.85f}, {0.8f, -0.2f}, {0, -1}, {-0.8f, -0.2f}}; break;
        case MapIcon::Enemy:
            s = {{-0.3f, 1}, {0.3f, 1}, {0.3f, 0.3f}, {1, 0.3f}, {1, -0.3f}, {0.3f, -0.3f},
                 {0.3f, -1}, {-0.3f, -1}, {-0.3f, -0.3f}, {-1, -0.3f}, {-1, 0.3f}, {-0.3f, 0.3f}};
            break;
        // The notch at (0, -0.4) stays below the origin, so the fan from the centre still fills
        // the arrow without spilling over.
        case MapIcon::Player: s = {{0, 1}, {0.7f, -0.8f}, {0, -0.4f}, {-0.7f, -0.8f}}; break;
    }
    return s;
}

}  // namespace

void MapIconGraphic::PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) {
    (void)scale;
    const Vector2 c{pixels.x + pixels.width * 0.5f, pixels.y + pixels.height * 0.5f};
    const float r = std::min(pixels.width, pixels.height) * 0.5f;
    if (r <= 0) return;
    Color fill = drawColor();
    Color edge = rim;
    if (onEdge) {
        fill.a *= 0.75f;
        edge.a *= 0.75f;
    }
    const auto pts = Shape(icon);
    if (onEdge) {
        // The pointer: a dark-rimmed wedge just outside the icon, aimed the way to go.
        const Vector2 d = pointing, n{-pointing.y, pointing.x};
        // With r = 10 and pointing (0, 1), the tip is 19 pixels up and the base corners 9 up and 7
        // to either side. The base starts inside the icon's radius, so the icon drawn afterwards
        // covers the join.
        const Vector2 tip{c.x + d.x * r * 1.9f, c.y + d.y * r * 1.9f};
        const Vector2 b0{c.x + d.x * r * 0.9f + n.x * r * 0.7f, c.y + d.y * r * 0.9f + n.y * r * 0.7f};
        const Vector2 b1{c.x + d.x * r * 0.9f - n.x * r * 0.7f, c.y + d.y * r * 0.9f - n.y * r * 0.7f};
        mesh.AddQuad({tip, {0, 0}, drawColor()}, {b0, {0, 0}, drawColor()}, {b1, {0, 0}, drawColor()}, {b1, {0, 0}, drawColor()});
    }
    // The rim goes in first at full radius; the smaller fills that follow must come after it or it
    // would hide them.
    Fan(mesh, c, r, pts, rotation, edge);
    if (icon == MapIcon::DropOff) {
        // A ring: the fill colour with a dark hole.
        Fan(mesh, c, r * 0.78f, pts, rotation, fill);
        Fan(mesh, c, r * 0.4f, pts, rotation, edge);
    } else {
        Fan(mesh, c, r * 0.74f, pts, rotation, fill);
    }
}

}  // namespace nh
