#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Rect.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Texture.hpp"

namespace nh {

// One corner of an overlay quad: screen pixels (origin top-left, y down),
// uv into the texture's pixel rows (v = 0 is row 0), colour multiplying the texture.
struct Vertex2D {
    Vector2 position;
    Vector2 uv;
    Color color = Color::white();
};

// Screen-space quads drawn over the 3D scene in submission order, for the UI
// toolkit and debug text. Submit between the frame's OnRender and the end of
// OnGUI (any EngineSystem::OnGUIEnd of lower order works too); the list is drawn
// and cleared once per frame. Textures must live until the frame ends. A texture
// of format R8 draws as white with its value as alpha (font atlases).
class Renderer2D {
public:
    // A quad covering `pixels`; `uv` is the texture rectangle (0..1); no texture: solid colour.
    void DrawQuad(const Rect& pixels, const Color& color, const Texture* texture = nullptr,
                  const Rect& uv = {0, 0, 1, 1});
    // Any four corners, in order round the quad (e.g. top-left, top-right, bottom-right, bottom-left).
    void DrawQuad(const Vertex2D corners[4], const Texture* texture = nullptr);
    // Simple built-in debug text (stb_easy_font), about 7 pixels tall at scale 1. Returns its width in pixels.
    float DrawText(float x, float y, std::string_view text, const Color& color, float scale = 1);
    static float TextWidth(std::string_view text, float scale = 1);

    // Clips later quads to `pixels` (intersected with any enclosing clip) until the matching PopScissor.
    void PushScissor(const Rect& pixels);
    void PopScissor();

    int quadCount() const { return int(vertices_.size() / 4); }
    void Clear();

    struct Batch {
        const Texture* texture;
        bool scissor;
        Rect clip;
        uint32_t firstQuad, quadCount;
    };
    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }

private:
    Batch& Current(const Texture* texture);
    std::vector<Vertex2D> vertices_;
    std::vector<Batch> batches_;
    std::vector<Rect> scissors_;
};

}  // namespace nh
