#include "content/city/CityTextures.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Texture.hpp"

namespace nh {

namespace {

float Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    int oy = 0;  // row offset of the floor being drawn
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_) * 4, 255) {}
    void Set(int x, int y, Color c) {
        y += oy;
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint32_t v = c.ToRGBA8();
        size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        px[i] = uint8_t(v);
        px[i + 1] = uint8_t(v >> 8);
        px[i + 2] = uint8_t(v >> 16);
        // Low alpha marks glass for the lit shader (the material is opaque).
        px[i + 3] = c.a < 0.5f ? 25 : 255;
    }
    void Fill(int x0, int y0, int x1, int y1, Color c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
};

}  // namespace

namespace {

// The facade sheet by day (`lights` false) or only what glows at night: windows lit at
// random, warm or cool, the shopfronts, lobbies and signs; everything else black.
std::shared_ptr<Texture> PaintFacades(bool lights) {
    using CT = CityTextures;
    const int colW = 256, H = 128, win = colW / 4;
    const int kFacadeColumns = CT::kFacadeColumns, kFacadeFloors = CT::kFacadeFloors;
    Canvas cv(colW * kFacadeColumns, H * kFacadeFloors);
    // Walls stay a light neutral grey so vertex colours give each building its own colour.
    const bool dusk = lights;
    Color wall = lights ? Color::black() : Color{0.86f, 0.86f, 0.85f, 1};
    Color frame = lights ? Color::black() : Color{0.70f, 0.71f, 0.72f, 1};
    Color lit{1.0f, 0.86f, 0.55f, 1}, litCool{0.85f, 0.92f, 1.0f, 1};
    auto glass = [&](int x, int y, int cell, float shade) {
        (void)x;
        if (lights) {
            float h = Hash(cell, 0, 7);
            // A lit room is brighter toward its ceiling light.
            float t = 0.75f + 0.25f * float(y % H) / float(H);
            if (h > 0.55f) return Color::Lerp(lit, litCool, Hash(cell, 1, 9) * 0.6f) * ((0.7f + 0.3f * shade) * t);
            return Color::black();
        }
        // Sky reflected brighter toward the top of each pane.
        float t = float(y % H) / float(H);
        Color g = Color::Lerp(Color{0.20f, 0.27f, 0.36f, 1}, Color{0.52f, 0.62f, 0.72f, 1}, t * 0.8f + shade * 0.2f);
        g.a = 0;
        return g;
    };
    for (int floor = 0; floor < kFacadeFloors; ++floor)
    for (int col = 0; col < kFacadeColumns; ++col) {
        cv.oy = floor * H;
        int x0 = col * colW;
        cv.Fill(x0, 0, x0 + colW, H, wall);
        for (int k = 0; k < 4; ++k) {
            int wx = x0 + k * win;
            int cell = (col * 4 + k) * 8 + floor;
            float shade = Hash(cell, 3, 11);
            switch (col) {
                case 0:  // curtain wall: glass with thin mullions
                    for (int y = 6; y < H - 4; ++y)
                        for (int x = wx + 3; x < wx + win - 3; ++x) cv.Set(x, y, glass(x, y, cell, shade));
                    cv.Fill(wx, 0, wx + win, 6, frame);
                    cv.Fill(wx + win / 2 - 1, 6, wx + win / 2 + 1, H - 4, frame);
                    break;
                case 1:  // ribbon windows over solid bands
                    for (int y = 44; y < H - 10; ++y)
                        for (int x = wx + 2; x < wx + win - 2; ++x) cv.Set(x, y, glass(x, y, cell, shade));
                    cv.Fill(wx, 40, wx + win, 44, frame);
                    break;
                case 2:  // brick flats: mortar lines, punched windows with sills
                    for (int y = 0; y < H; y += 8)
                        for (int x = wx; x < wx + win; ++x) cv.Set(x, y, wall * 0.86f);
                    for (int y = 0; y < H; ++y)
                        for (int x = wx + ((y / 8) % 2) * 8; x < wx + win; x += 16) cv.Set(x, y, wall * 0.88f);
                    cv.Fill(wx + 14, 34, wx + win - 14, 106, frame);
                    for (int y = 38; y < 102; ++y)
                        for (int x = wx + 18; x < wx + win - 18; ++x) cv.Set(x, y, glass(x, y, cell, shade));
                    cv.Fill(wx + 16, 38, wx + win - 16, 40, frame);
                    cv.Fill(wx + 12, 30, wx + win - 12, 34, wall * 0.7f);
                    break;
                case 3:  // plaster flats: wide windows, balcony rails
                    for (int y = 36; y < 108; ++y)
                        for (int x = wx + 10; x < wx + win - 10; ++x) cv.Set(x, y, glass(x, y, cell, shade));
                    cv.Fill(wx + 4, 24, wx + win - 4, 28, frame * 0.8f);
                    for (int x = wx + 6; x < wx + win - 4; x += 6) cv.Fill(x, 4, x + 2, 26, frame * 0.8f);
                    cv.Fill(wx + 4, 2, wx + win - 4, 5, frame * 0.75f);
                    break;
                case 4:  // corrugated sheds with a high strip of windows
                    for (int x = wx; x < wx + win; ++x)
                        if (x % 6 < 2)
                            for (int y = 0; y < H; ++y) cv.Set(x, y, wall * 0.82f);
                    for (int y = 96; y < 112; ++y)
                        for (int x = wx + 6; x < wx + win - 6; ++x) cv.Set(x, y, glass(x, y, cell, shade) * 0.8f);
                    break;
                case 5: {  // shopfronts with a dark fascia
                    Color shop = dusk ? Color{1.0f, 0.92f, 0.72f, 1} * (0.35f + 0.25f * shade)
                                      : Color::Lerp(Color{0.22f, 0.26f, 0.30f, 1}, Color{0.45f, 0.50f, 0.55f, 1}, shade);
                    if (!dusk) shop.a = 0;
                    for (int y = 10; y < 88; ++y)
                        for (int x = wx + 4; x < wx + win - 4; ++x) cv.Set(x, y, shop);
                    Color fascia = Color::Lerp(Color{0.55f, 0.12f, 0.10f, 1}, Color{0.10f, 0.30f, 0.45f, 1},
                                               Hash(cell, 5, 3));
                    cv.Fill(wx, 94, wx + win, 116, dusk ? fascia * 0.9f : fascia);
                    cv.Fill(wx, 0, wx + win, 10, frame);
                    break;
                }
                case 6: {  // entrance: glass doors in the middle, windows beside
                    bool door = k == 1 || k == 2;
                    int top = door ? 96 : 100;
                    for (int y = door ? 2 : 30; y < top; ++y)
                        for (int x = wx + 4; x < wx + win - 4; ++x)
                            cv.Set(x, y, dusk ? (door ? lit : glass(x, y, cell, shade)) : glass(x, y, cell, shade));
                    if (door) cv.Fill(wx + win / 2 - 1, 2, wx + win / 2 + 1, top, frame);
                    cv.Fill(wx, top, wx + win, top + 4, frame);
                    break;
                }
                case 7: {  // roller doors
                    if (k == 1 || k == 2) {
                        for (int y = 2; y < 104; ++y)
                            for (int x = wx + 2; x < wx + win - 2; ++x)
                                cv.Set(x, y, (y % 6 < 2 ? frame * 0.9f : frame * 1.1f));
                    } else {
                        for (int y = 60; y < 90; ++y)
                            for (int x = wx + 16; x < wx + win - 16; ++x) cv.Set(x, y, glass(x, y, cell, shade));
                    }
                    break;
                }
            }
        }
        // Pillars at the column edges keep neighbouring styles from bleeding into each other.
        cv.Fill(x0, 0, x0 + 3, H, wall);
        cv.Fill(x0 + colW - 3, 0, x0 + colW, H, wall);
    }
    auto t = Texture::FromPixels(cv.w, cv.h, cv.px.data());
    return t;
}

}  // namespace

namespace {

// The sheets are large: painted only where they are drawn.
std::shared_ptr<Texture> PaintedFacades(bool lights) {
    return Texture::Painted(256 * CityTextures::kFacadeColumns, 128 * CityTextures::kFacadeFloors, TextureFormat::RGBA8,
                            [lights](Texture& t) { t.SetPixels(PaintFacades(lights)->pixels().data()); });
}

}  // namespace

std::shared_ptr<Texture> CityTextures::Facades() { return PaintedFacades(false); }
std::shared_ptr<Texture> CityTextures::FacadeLights() { return PaintedFacades(true); }

std::shared_ptr<Texture> CityTextures::Grain() {
    auto t = Texture::Noise(256, 16, Color{0.80f, 0.80f, 0.80f, 1}, Color{1, 1, 1, 1}, 17);
    // Fine speckle on top of the soft noise reads as asphalt and paving grain.
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            Color c = t->GetPixel(x, y);
            float s = 0.9f + 0.1f * Hash(x, y, 5);
            t->SetPixel(x, y, Color{c.r * s, c.g * s, c.b * s, 1});
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> CityTextures::Water() {
    auto t = Texture::Noise(128, 8, Color{0.10f, 0.26f, 0.36f, 1}, Color{0.26f, 0.46f, 0.56f, 1}, 23);
    // Streaks of light on the waves.
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            float w = std::sin(float(x) * 0.3f + std::sin(float(y) * 0.15f) * 3.0f);
            if (w > 0.96f) {
                Color c = t->GetPixel(x, y);
                t->SetPixel(x, y, Color::Lerp(c, Color{0.60f, 0.74f, 0.82f, 1}, (w - 0.96f) * 10));
            }
        }
    t->Apply();
    return t;
}

}  // namespace nh
