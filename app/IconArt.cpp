#include "app/IconArt.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Hash.hpp"

namespace nh {

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Mix(Rgba x, Rgba y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

constexpr float kHorizon = 0.64f;  // where the quay meets the water, as a fraction of the height

struct Tower {
    float left, right, top;  // in unit coordinates, y down
};

// Left to right; tall towers in the middle read as a city even at 16 px.
constexpr Tower kTowers[] = {
    {0.06f, 0.17f, 0.50f}, {0.15f, 0.26f, 0.40f}, {0.25f, 0.33f, 0.46f}, {0.32f, 0.44f, 0.27f},
    {0.43f, 0.51f, 0.36f}, {0.50f, 0.62f, 0.20f}, {0.61f, 0.70f, 0.33f}, {0.69f, 0.80f, 0.42f},
    {0.79f, 0.88f, 0.30f}, {0.87f, 0.95f, 0.48f},
};

const Tower* TowerAt(float x, float y) {
    for (const Tower& t : kTowers)
        if (x >= t.left && x < t.right && y >= t.top && y < kHorizon) return &t;
    return nullptr;
}

// The colour of the scene at (x, y) in unit coordinates, before the rounded mask.
Rgba Scene(float x, float y) {
    const Rgba skyTop{0.10f, 0.05f, 0.25f, 1}, skyMid{0.62f, 0.16f, 0.48f, 1}, skyLow{1.00f, 0.55f, 0.25f, 1};
    const Rgba building{0.07f, 0.06f, 0.14f, 1}, window{0.30f, 0.95f, 1.00f, 1}, warm{1.00f, 0.80f, 0.35f, 1};
    const Rgba sun{1.00f, 0.82f, 0.40f, 1}, water{0.04f, 0.07f, 0.20f, 1};

    auto sky = [&](float yy) {
        return yy < 0.4f ? Mix(skyTop, skyMid, yy / 0.4f) : Mix(skyMid, skyLow, (yy - 0.4f) / (kHorizon - 0.4f));
    };
    auto above = [&](float xx, float yy) {
        if (const Tower* t = TowerAt(xx, yy)) {
            // Windows on a grid inside each tower; some lit cyan, a few warm.
            const float w = (t->right - t->left);
            const float cx = (xx - t->left) / w * 4.0f, cy = (yy - t->top) / 0.04f;
            const int ix = int(cx), iy = int(cy);
            const bool inPane = cx - float(ix) > 0.3f && cx - float(ix) < 0.75f && cy - float(iy) > 0.35f &&
                                cy - float(iy) < 0.8f && iy > 0 && ix < 4;
            if (inPane) {
                const uint32_t h = HashMix32(uint32_t(ix) * 73856093U ^ uint32_t(iy) * 19349663U ^
                                        uint32_t(t->left * 1000.0f) * 83492791U);
                if (h % 5 < 2) return h % 7 == 0 ? warm : window;
            }
            return building;
        }
        const float dx = xx - 0.57f, dy = yy - 0.50f;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < 0.17f) return sun;
        return Mix(sky(yy), sun, std::clamp(0.45f - (d - 0.17f) * 3.0f, 0.0f, 0.45f));  // glow
    };

    if (y < kHorizon) return above(x, y);
    // Water: the scene mirrored and broken into ripples, darker with depth.
    const float depth = (y - kHorizon) / (1.0f - kHorizon);
    const float ripple = std::sin(y * 180.0f + std::sin(x * 23.0f) * 2.0f);
    const float my = kHorizon - (y - kHorizon) * 1.6f + ripple * 0.006f;
    Rgba reflected = above(x + ripple * 0.01f, std::max(my, 0.0f));
    reflected = Mix(reflected, water, 0.45f + depth * 0.45f);
    // A neon stripe along the quay.
    if (y < kHorizon + 0.012f) return Mix(Rgba{0.95f, 0.25f, 0.85f, 1}, reflected, (y - kHorizon) / 0.012f);
    return ripple > 0.6f ? Mix(reflected, Rgba{1, 1, 1, 1}, 0.08f) : reflected;
}

// Coverage of the rounded square at (x, y): 1 inside, 0 outside.
bool InRoundedSquare(float x, float y) {
    const float r = 0.18f, m = 0.02f;
    const float cx = std::clamp(x, m + r, 1.0f - m - r), cy = std::clamp(y, m + r, 1.0f - m - r);
    const float dx = x - cx, dy = y - cy;
    return x >= m && x <= 1.0f - m && y >= m && y <= 1.0f - m && dx * dx + dy * dy <= r * r;
}

}  // namespace

std::vector<uint8_t> DrawIcon(int size) {
    std::vector<uint8_t> px(size_t(size) * size * 4, 0);
    constexpr int kSamples = 4;  // per axis: smooth edges without a rasteriser
    for (int py = 0; py < size; ++py) {
        for (int pxl = 0; pxl < size; ++pxl) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (float(pxl) + (float(sx) + 0.5f) / kSamples) / float(size);
                    const float y = (float(py) + (float(sy) + 0.5f) / kSamples) / float(size);
                    if (!InRoundedSquare(x, y)) continue;
                    const Rgba c = Scene(x, y);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    a += 1;
                }
            }
            uint8_t* out = &px[(size_t(py) * size + pxl) * 4];
            const float n = kSamples * kSamples;
            // Colour averaged over covered samples only, so the rim does not darken.
            const float k = a > 0 ? 1.0f / a : 0.0f;
            out[0] = uint8_t(std::lround(std::clamp(r * k, 0.0f, 1.0f) * 255.0f));
            out[1] = uint8_t(std::lround(std::clamp(g * k, 0.0f, 1.0f) * 255.0f));
            out[2] = uint8_t(std::lround(std::clamp(b * k, 0.0f, 1.0f) * 255.0f));
            out[3] = uint8_t(std::lround(a / n * 255.0f));
        }
    }
    return px;
}

}  // namespace nh
