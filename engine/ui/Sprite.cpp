/*
 * Builds sprites from textures and generates simple white shapes. Each shape method clamps its
 * arguments, then asks Cached for a live copy, and only on a miss does AlphaShape rasterise a
 * coverage function into a texture. Coverage is a signed distance to the edge in pixels, offset by
 * half a pixel, which gives a soft edge one pixel wide.
 */
#include "engine/ui/Sprite.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace nh {

namespace {

// Shapes are cached weakly: the cache never keeps a texture alive past its last user.
std::shared_ptr<Sprite> Cached(int kind, int a, int b, const std::function<std::shared_ptr<Sprite>()>& make) {
    static std::map<std::tuple<int, int, int>, std::weak_ptr<Sprite>> cache;
    // The key must hold every parameter that affects the pixels; kind keeps a circle and a box of
    // equal size apart. A slot whose sprite has died is filled again.
    auto& slot = cache[{kind, a, b}];
    if (auto s = slot.lock()) return s;
    auto s = make();
    slot = s;
    return s;
}

// White pixels whose alpha is `coverage(x + 0.5, y + 0.5)`.
std::shared_ptr<Texture> AlphaShape(int w, int h, const std::function<float(float, float)>& coverage) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Coverage is sampled at pixel centres and may fall outside 0 to 1, so it is clamped
            // before becoming a byte.
            float c = std::clamp(coverage(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
            px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = uint8_t(std::lround(c * 255));
        }
    auto t = Texture::FromPixels(w, h, px.data());
    t->filterMode = FilterMode::Bilinear;
    t->wrapMode = TextureWrapMode::Clamp;
    return t;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, SpriteBorder border, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->border = border;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    return s;
}

std::shared_ptr<Sprite> Sprite::RoundedRect(int radius) {
    // Clamped before the lookup, so all radii above 256 share one cache entry.
    radius = std::clamp(radius, 1, 256);
    return Cached(0, radius, 0, [radius] {
        // Corners of `radius` plus a 2-pixel straight middle that stretches.
        int size = 2 * radius + 2;
        float r = float(radius), half = float(size) / 2;
        auto tex = AlphaShape(size, size, [=](float x, float y) {
            // Zero across the straight middle, then the distance into the corner zone. For radius
            // 8, half is 9 and x = 0.5 gives dx = 7.5: with dy = 0 coverage is 1, while in the
            // corner dy is also 7.5, the distance is about 10.6 and coverage clamps to 0.
            float dx = std::max(std::fabs(x - half) - (half - r), 0.0f);
            float dy = std::max(std::fabs(y - half) - (half - r), 0.0f);
            return r - std::sqrt(dx * dx + dy * dy) + 0.5f;
        });
        float b = float(radius);
        return Create(tex, {b, b, b, b});
    });
}

std::shared_ptr<Sprite> Sprite::Circle(int diameter) {
    diameter = std::clamp(diameter, 2, 1024);
    return Cached(1, diameter, 0, [diameter] {
        float r = float(diameter) / 2;
        return Create(AlphaShape(diameter, diameter, [=](float x, float y) {
            return r - std::hypot(x - r, y - r) + 0.5f;
        }));
    });
}

std::shared_ptr<Sprite> Sprite::Ring(int diameter, int thickness) {
    diameter = std::clamp(diameter, 2, 1024);
    // Needs the clamped diameter; the limit keeps the inner radius from going negative.
    thickness = std::clamp(thickness, 1, diameter / 2);
    return Cached(2, diameter, thickness, [diameter, thickness] {
        float r = float(diameter) / 2, inner = r - float(thickness);
        return Create(AlphaShape(diameter, diameter, [=](float x, float y) {
            float d = std::hypot(x - r, y - r);
            // The nearer edge decides. With diameter 10 and thickness 2, d = 4 gives 1.5, which
            // clamps to solid, and d = 3 on the inner edge gives 0.5.
            return std::min(r - d + 0.5f, d - inner + 0.5f);
        }));
    });
}

int Sprite::width() const { return rect.width > 0 ? int(rect.width) : (texture ? texture->width() : 0); }
int Sprite::height() const { return rect.height > 0 ? int(rect.height) : (texture ? texture->height() : 0); }

Rect Sprite::uvRect() const {
    // An empty rect selects the whole texture, matching width and height.
    if (!texture || rect.width <= 0 || rect.height <= 0) return {0, 0, 1, 1};
    float w = float(texture->width()), h = float(texture->height());
    // A rect of {32, 0, 32, 64} in a 128 by 64 texture becomes {0.25, 0, 0.25, 1}.
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace nh
