#pragma once
#include <memory>

#include "engine/math/Rect.hpp"
#include "engine/render/Texture.hpp"

namespace nh {

// Edges of a sprite kept at their size when it is stretched (9-slice), texture pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// A picture for an Image: a texture, the part of it to show and its 9-slice border.
// Texture rows count from the top of the picture as drawn.
class Sprite {
public:
    std::shared_ptr<Texture> texture;
    // Texture pixels; empty means the whole texture.
    Rect rect;
    SpriteBorder border;
    // Texture pixels per canvas unit, for the border's size on screen.
    float pixelsPerUnit = 1;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, SpriteBorder border = {},
                                          float pixelsPerUnit = 1);
    // Generated white shapes with smooth edges, shared while anyone holds them; tint with Image::color.
    // A rounded box with corners of `radius` texture pixels; its border keeps the corners round when sliced.
    static std::shared_ptr<Sprite> RoundedRect(int radius);
    static std::shared_ptr<Sprite> Circle(int diameter);
    // A ring `thickness` texture pixels wide (radial gauges).
    static std::shared_ptr<Sprite> Ring(int diameter, int thickness);

    int width() const;
    int height() const;
    // The texture rectangle as fractions, as Renderer2D takes it.
    Rect uvRect() const;
};

}  // namespace nh
