/*
 * Collects screen-space quads into one vertex list, four vertices per quad, alongside batches that
 * each name a run of quads sharing a texture and clip. Both DrawQuad forms and DrawText end in the
 * corner-based DrawQuad, which asks Current for the batch to extend. The clip on top of the
 * scissor stack applies at the moment a quad is added, so later pushes and pops leave earlier
 * quads alone.
 */
#include "engine/render/Renderer2D.hpp"

#include <algorithm>
#include <string>

// The font's functions are all static, so each user gets its own copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace nh {

// Compares with the last batch only, which keeps submission order: textures A, B, A give three
// batches. It must run before the vertices are appended, since firstQuad is taken from the current
// count (8 vertices stored means firstQuad 2).
Renderer2D::Batch& Renderer2D::Current(const Texture* texture) {
    bool sc = !scissors_.empty();
    Rect clip = sc ? scissors_.back() : Rect{};
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().scissor != sc ||
        (sc && !(batches_.back().clip == clip)))
        batches_.push_back({texture, sc, clip, uint32_t(vertices_.size() / 4), 0});
    return batches_.back();
}

void Renderer2D::DrawQuad(const Rect& r, const Color& c, const Texture* tex, const Rect& uv) {
    Vertex2D v[4] = {{{r.x, r.y}, {uv.x, uv.y}, c},
                     {{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, c},
                     {{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, c},
                     {{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, c}};
    DrawQuad(v, tex);
}

void Renderer2D::DrawQuad(const Vertex2D corners[4], const Texture* tex) {
    Batch& b = Current(tex);
    vertices_.insert(vertices_.end(), corners, corners + 4);
    ++b.quadCount;
}

float Renderer2D::DrawText(float x, float y, std::string_view text, const Color& color, float scale) {
    std::string s(text);
    static std::vector<char> buffer;
    // A glyph can take a dozen 64-byte quads; a short buffer silently drops the last strokes.
    buffer.resize(1024 + s.size() * 1024);
    int quads = stb_easy_font_print(0, 0, s.data(), nullptr, buffer.data(), int(buffer.size()));
    // Mirrors the 16-byte vertex stb_easy_font writes, four per quad; its z and colour go unused.
    struct V {
        float x, y, z;
        unsigned char c[4];
    };
    const V* vs = reinterpret_cast<const V*>(buffer.data());
    for (int q = 0; q < quads; ++q) {
        Vertex2D v[4];
        // Glyphs are laid out from the origin, so scaling happens before the offset: x = 10, scale
        // = 2 puts a glyph x of 3 at 16.
        for (int k = 0; k < 4; ++k) v[k] = {{x + vs[q * 4 + k].x * scale, y + vs[q * 4 + k].y * scale}, {0, 0}, color};
        DrawQuad(v, nullptr);
    }
    return TextWidth(text, scale);
}

float Renderer2D::TextWidth(std::string_view text, float scale) {
    std::string s(text);
    return float(stb_easy_font_width(s.data())) * scale;
}

void Renderer2D::PushScissor(const Rect& r) {
    Rect c = r;
    if (!scissors_.empty()) {
        const Rect& o = scissors_.back();
        float x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
        float x1 = std::min(c.xMax(), o.xMax()), y1 = std::min(c.yMax(), o.yMax());
        // Clips that don't overlap collapse to zero size instead of going negative: 0..100 with
        // 150..200 gives x 150, width 0.
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    scissors_.push_back(c);
}

void Renderer2D::PopScissor() {
    if (!scissors_.empty()) scissors_.pop_back();
}

void Renderer2D::Clear() {
    vertices_.clear();
    batches_.clear();
    // Also drops clips left unpopped, so none carries over into the next list.
    scissors_.clear();
}

}  // namespace nh
