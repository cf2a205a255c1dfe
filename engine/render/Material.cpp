/*
 * Implements a material's property access by shader name and the hash keys by which draws are
 * grouped. StateKey folds in what must match for draws to share state, and ValueKey continues from
 * it with the colour. Keys are computed afresh on each call, so fields can be changed directly
 * without any notice.
 */
#include "engine/render/Material.hpp"

#include <cstring>

#include "engine/core/Log.hpp"

namespace nh {

namespace {
// The warning's key joins the method and property names, so each pairing is reported separately.
bool IsMainTex(std::string_view p, const char* what) {
    if (p == "_MainTex") return true;
    Log::WarningOnce(std::string("Material.") + what + std::string(p), "Material has no texture property '", p,
                     "'; use \"_MainTex\"");
    return false;
}
}  // namespace

namespace {
// Depends on order: the same values mixed in another sequence give another key.
inline uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }
// Hashes the exact bit pattern, so 0.0 and -0.0 count as different.
inline uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
}  // namespace

uint64_t Material::StateKey() const {
    uint64_t h = Mix(0x51ed, mainTexture ? mainTexture->uid() : 0);
    // The main colour is left out on purpose, since it travels with each instance.
    for (float f : {mainTextureOffset.x, mainTextureOffset.y, mainTextureScale.x, mainTextureScale.y, emission.r,
                    emission.g, emission.b, smoothness, nightEmission.r, nightEmission.g, nightEmission.b})
        h = Mix(h, Bits(f));
    h = Mix(h, uint64_t(surface));
    h = Mix(h, emissionMap ? emissionMap->uid() : 0);
    // Each flag has its own bit: transparent and double-sided without unlit gives 2 | 4 = 6.
    return Mix(h, uint64_t(unlit) | uint64_t(transparent) << 1 | uint64_t(doubleSided) << 2);
}

uint64_t Material::ValueKey() const {
    uint64_t h = StateKey();
    for (float f : {color.r, color.g, color.b, color.a}) h = Mix(h, Bits(f));
    return h;
}

std::shared_ptr<Material> Material::Create(const Color& c, std::shared_ptr<Texture> tex) {
    auto m = std::make_shared<Material>(c);
    m->mainTexture = std::move(tex);
    return m;
}

// Textures are held by shared pointer, so the copy refers to the same ones as the original.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>();
    *m = *this;
    return m;
}

void Material::SetColor(std::string_view p, const Color& c) {
    if (p == "_Color") {
        color = c;
    } else if (p == "_EmissionColor") {
        emission = c;
    } else {
        Log::WarningOnce(std::string("Material.SetColor") + std::string(p), "Material has no colour property '", p,
                         "'; use \"_Color\" or \"_EmissionColor\"");
    }
}

// Any name but "_EmissionColor" gives the main colour, with no warning.
Color Material::GetColor(std::string_view p) const { return p == "_EmissionColor" ? emission : color; }

void Material::SetTextureOffset(std::string_view p, const Vector2& offset) {
    if (IsMainTex(p, "SetTextureOffset")) mainTextureOffset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view p) const {
    return p == "_MainTex" ? mainTextureOffset : Vector2{};
}

void Material::SetTextureScale(std::string_view p, const Vector2& scale) {
    if (IsMainTex(p, "SetTextureScale")) mainTextureScale = scale;
}

void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> texture) {
    if (IsMainTex(p, "SetTexture")) mainTexture = std::move(texture);
}

}  // namespace nh
