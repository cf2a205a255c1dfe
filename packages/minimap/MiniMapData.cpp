/*
 * Collects coloured polygons in world metres and rasterises them on the CPU into one texture.
 * Render fills the background, then paints the shapes in the order they were added, so later ones
 * cover earlier ones. Sizes and scales come from the min and max bounds, and whatever lies outside
 * them is cut off.
 */
#include "packages/minimap/MiniMapData.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.hpp"

namespace nh {

void MiniMapData::AddRect(float minX, float minZ, float maxX, float maxZ, const Color& color) {
    shapes.push_back({{{minX, minZ}, {maxX, minZ}, {maxX, maxZ}, {minX, maxZ}}, color});
}

void MiniMapData::AddPolygon(std::vector<Vector2> polygon, const Color& color) {
    // Fewer than three corners enclose no area, so such a polygon is dropped silently.
    if (polygon.size() >= 3) shapes.push_back({std::move(polygon), color});
}

std::shared_ptr<Texture> MiniMapData::Render(float metresPerPixel) const {
    // NaN, infinity, zero, negative and tiny scales all fall back to one metre per pixel.
    const float mpp = std::isfinite(metresPerPixel) && metresPerPixel > 0.05f ? metresPerPixel : 1.0f;
    // Big enough for the plan, small enough for a phone's memory.
    const int w = std::clamp(int(std::ceil((max.x - min.x) / mpp)), 1, 2048);
    const int h = std::clamp(int(std::ceil((max.y - min.y) / mpp)), 1, 2048);
    // Taken from the clamped size, so a plan too large for the limit is drawn coarser and not
    // cropped. 1000 m at 0.25 asks for 4000 pixels, gets 2048, and sx becomes 2.048 pixels per
    // metre.
    const float sx = float(w) / std::max(1e-3f, max.x - min.x), sz = float(h) / std::max(1e-3f, max.y - min.y);
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    auto bytes = [](const Color& c, uint8_t out[4]) {
        const float rgb[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) out[k] = uint8_t(std::lround(std::clamp(rgb[k], 0.0f, 1.0f) * 255));
        out[3] = 255;
    };
    // Opaque colours are written as they are; only translucent ones blend over what is there.
    auto put = [&](int x, int y, const Color& c, const uint8_t* opaque) {
        uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        if (opaque) {
            std::copy(opaque, opaque + 4, p);
            return;
        }
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        const float rgb[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            p[k] = uint8_t(std::lround(std::clamp(rgb[k] * a + float(p[k]) / 255.0f * (1 - a), 0.0f, 1.0f) * 255));
        p[3] = 255;
    };
    uint8_t back[4];
    bytes(background, back);
    for (size_t i = 0; i < px.size(); i += 4) std::copy(back, back + 4, &px[i]);
    // Even-odd scanline fill at pixel centres.
    std::vector<float> xs;
    for (const Shape& s : shapes) {
        const auto& poly = s.polygon;
        if (poly.size() < 3) continue;
        uint8_t solid[4];
        bytes(s.color, solid);
        // The colour is converted once per shape; null tells put to blend each pixel instead.
        const uint8_t* opaque = s.color.a >= 1 ? solid : nullptr;
        float lo = poly[0].y, hi = poly[0].y;
        for (const Vector2& p : poly) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        int y0 = std::max(0, int(std::floor((lo - min.y) * sz))), y1 = std::min(h - 1, int(std::ceil((hi - min.y) * sz)));
        for (int y = y0; y <= y1; ++y) {
            // At one pixel per metre with min.y = -500, row 0 samples z = -499.5.
            const float wz = min.y + (float(y) + 0.5f) / sz;
            xs.clear();
            for (size_t i = 0; i < poly.size(); ++i) {
                Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
                // Counting one end as inside and the other as outside makes a corner shared by two
                // edges cross once. Level edges never pass the test, so b.y - a.y cannot be zero
                // in the division.
                if ((a.y <= wz) != (b.y <= wz)) xs.push_back(a.x + (wz - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings pair up as entry and exit, so a concave polygon gives several spans
            // in one row.
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                // Rounding keeps the pixels whose centres lie in the span: 2.3 to 5.6 fills 2 to
                // 5. Shapes sharing an edge meet without a gap or overlap, which matters for
                // translucent colours.
                int x0 = std::max(0, int(std::lround((xs[i] - min.x) * sx)));
                int x1 = std::min(w, int(std::lround((xs[i + 1] - min.x) * sx)));
                for (int x = x0; x < x1; ++x) put(x, y, s.color, opaque);
            }
        }
    }
    auto tex = Texture::FromPixels(w, h, px.data());
    // Samples beyond the plan repeat its border pixels instead of wrapping to the far side.
    tex->wrapMode = TextureWrapMode::Clamp;
    tex->filterMode = FilterMode::Bilinear;
    return tex;
}

}  // namespace nh
