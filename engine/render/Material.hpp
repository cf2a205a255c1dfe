#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Vector2.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Texture.hpp"

namespace nh {

// What the surface is made of: picks the shader's procedural bump, roughness and reflection.
// Ground reads grass, asphalt or paving from the vertex colour.
enum class SurfaceKind { Plain, Brick, Concrete, Asphalt, Glass, Paint, Water, Foliage, Facade, Ground };

// Surface look shared by the renderers that use it. Property names follow the
// usual shader names: "_Color", "_EmissionColor", "_MainTex".
class Material {
public:
    Material() = default;
    explicit Material(const Color& c) : color(c) {}
    static std::shared_ptr<Material> Create(const Color& c = Color::white(), std::shared_ptr<Texture> tex = nullptr);
    // A copy with the same properties (a renderer's own instance).
    std::shared_ptr<Material> Clone() const;

    std::string name = "Material";
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;
    // "_MainTex" placement: uv * mainTextureScale + mainTextureOffset.
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    // Added light that ignores lighting and shadows (neon, lamps).
    Color emission = Color::black();
    bool unlit = false;
    // Procedural detail and shine; Facade reads glass from the main texture's low alpha.
    SurfaceKind surface = SurfaceKind::Plain;
    // 0 matte to 1 mirror-like.
    float smoothness = 0.25f;
    // Light that comes on at night (lit windows, lamp heads), scaled by
    // RenderSettings::nightLights and, when set, the emission map's colour.
    Color nightEmission = Color::black();
    std::shared_ptr<Texture> emissionMap;
    // Alpha-blended, drawn after opaque geometry without writing depth.
    bool transparent = false;
    bool doubleSided = false;

    // Equal for materials that draw alike apart from their colour (texture, placement, emission,
    // flags): the renderer groups such draws and sends each colour with its instance.
    uint64_t StateKey() const;
    // StateKey with the colour too: equal materials are interchangeable.
    uint64_t ValueKey() const;

    void SetColor(std::string_view property, const Color& c);
    void SetColor(const Color& c) { color = c; }
    Color GetColor(std::string_view property = "_Color") const;
    // Only "_MainTex" exists; other names log once and do nothing.
    void SetTextureOffset(std::string_view property, const Vector2& offset);
    Vector2 GetTextureOffset(std::string_view property = "_MainTex") const;
    void SetTextureScale(std::string_view property, const Vector2& scale);
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
};

}  // namespace nh
