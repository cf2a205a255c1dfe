/*
 * Draws the route as one thick quad per segment, cut to the round map. PopulateMesh converts each
 * pair of neighbouring world points through the canvas's MapOffset, clips the segment in canvas
 * units, then scales it to pixels.
 */
#include "packages/minimap/MiniMapRoute.hpp"

#include <algorithm>
#include <cmath>

#include "packages/minimap/MiniMapCanvas.hpp"

namespace nh {

namespace {

// Cuts the segment a..b (round the origin) to the disc of radius r; false if none is left.
bool ClipToDisc(Vector2& a, Vector2& b, float r) {
    // Solves |a + t * d| = r for t as a quadratic. From (0, 0) to (10, 0) with r = 5, A = 100, B =
    // 0 and C = -25 give t1 = 0.5, so b becomes (5, 0).
    const Vector2 d{b.x - a.x, b.y - a.y};
    const float A = d.x * d.x + d.y * d.y;
    const float B = 2 * (a.x * d.x + a.y * d.y);
    const float C = a.x * a.x + a.y * a.y - r * r;
    // Too short to divide by A: it is a point, kept if it lies inside.
    if (A < 1e-8f)
        return C <= 0;
    const float disc = B * B - 4 * A * C;
    if (disc <= 0)
        return false;
    const float s = std::sqrt(disc);
    const float t0 = std::max(0.0f, (-B - s) / (2 * A));
    const float t1 = std::min(1.0f, (-B + s) / (2 * A));
    if (t0 >= t1)
        return false;
    // The start is copied because a is overwritten before b is worked out from it.
    const Vector2 from = a;
    a = {from.x + d.x * t0, from.y + d.y * t0};
    b = {from.x + d.x * t1, from.y + d.y * t1};
    return true;
}

}  // namespace

void MiniMapRoute::PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) {
    // Cleared ahead of the early return so an old count does not linger.
    drawn_ = 0;
    MiniMapCanvas* m = map.get();
    if (!m || points.size() < 2 || m->size <= 0)
        return;
    const Vector2 c{pixels.x + pixels.width * 0.5f, pixels.y + pixels.height * 0.5f};
    // Pixels per canvas unit, since MapOffset and the rim are in canvas units.
    const float k = std::min(pixels.width, pixels.height) / m->size;
    const float rim = m->size * 0.5f - 2;
    const float half = std::max(1.0f, width * k * 0.5f);
    (void)scale;
    const Color col = drawColor();
    auto px = [&](Vector2 v) { return Vector2{c.x + v.x * k, c.y + v.y * k}; };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vector2 a = m->MapOffset(points[i]), b = m->MapOffset(points[i + 1]);
        if (!ClipToDisc(a, b, rim))
            continue;
        Vector2 pa = px(a), pb = px(b);
        Vector2 d{pb.x - pa.x, pb.y - pa.y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // A segment this short has no usable direction to normalise.
        if (len < 1e-3f)
            continue;
        // Lengthened by half the width at both ends so the joints close.
        d = {d.x / len, d.y / len};
        pa = {pa.x - d.x * half, pa.y - d.y * half};
        pb = {pb.x + d.x * half, pb.y + d.y * half};
        const Vector2 n{-d.y * half, d.x * half};
        mesh.AddQuad({{pa.x + n.x, pa.y + n.y}, {0, 0}, col}, {{pb.x + n.x, pb.y + n.y}, {0, 0}, col},
                     {{pb.x - n.x, pb.y - n.y}, {0, 0}, col}, {{pa.x - n.x, pa.y - n.y}, {0, 0}, col});
        ++drawn_;
    }
}

}  // namespace nh
