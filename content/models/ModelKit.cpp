/*
 * Wraps the repeated steps of building models in code: making a posed child, then giving it a
 * mesh, light or particle system. The GameObject overloads forward to the Transform ones, and
 * MeshChild goes through Child and Draw, so a change there reaches the others. The two particle
 * textures are generated on first use and then shared by every caller, so altering a returned
 * texture alters it for all of them.
 */
#include "content/models/ModelKit.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nh {

GameObject* ModelKit::Child(GameObject& parent, std::string name, const Vector3& position, const Vector3& euler) {
    return Child(parent.transform(), std::move(name), position, euler);
}

GameObject* ModelKit::Child(Transform* parent, std::string name, const Vector3& position, const Vector3& euler) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalEulerAngles(euler);
    return go;
}

GameObject* ModelKit::MeshChild(GameObject& parent, std::string name, std::shared_ptr<Mesh> mesh,
                                std::shared_ptr<Material> material, const Vector3& position, const Vector3& euler) {
    return MeshChild(parent.transform(), std::move(name), std::move(mesh), std::move(material), position, euler);
}

GameObject* ModelKit::MeshChild(Transform* parent, std::string name, std::shared_ptr<Mesh> mesh,
                                std::shared_ptr<Material> material, const Vector3& position, const Vector3& euler) {
    GameObject* go = Child(parent, std::move(name), position, euler);
    Draw(*go, std::move(mesh), std::move(material));
    return go;
}

// A null material gets a fresh white Surface of its own; a given one is used as it is, so objects
// passed the same pointer share its later changes.
MeshRenderer* ModelKit::Draw(GameObject& go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    return go.AddComponent<MeshRenderer>(std::move(mesh), material ? std::move(material) : Surface());
}

std::shared_ptr<Material> ModelKit::Surface(const Color& color) { return Material::Create(color); }

std::shared_ptr<Material> ModelKit::Glow(const Color& color, bool transparent) {
    auto m = Material::Create(color);
    // Unlit shows the vertex colours at full strength; emission would wash them to white.
    m->unlit = true;
    m->transparent = transparent;
    m->doubleSided = true;
    return m;
}

Light* ModelKit::PointLight(GameObject& parent, std::string name, const Vector3& position, const Color& color,
                            float intensity, float range) {
    GameObject* go = Child(parent, std::move(name), position);
    auto* l = go->AddComponent<Light>(LightType::Point);
    l->color = color;
    l->intensity = intensity;
    l->range = range;
    return l;
}

// With a rate of 0 the particles have to come from a burst, which SetPuff supplies; a caller
// wanting a steady stream must set the rate and looping itself.
ParticleSystem* ModelKit::Particles(GameObject& parent, std::string name, const Vector3& position, const Vector3& euler) {
    GameObject* go = Child(parent, std::move(name), position, euler);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->rateOverTime = 0;
    ps->duration = 0.1f;
    return ps;
}

// Overwrites all seven settings, including those left at Puff's defaults, so own adjustments to
// them belong after this call. Looping, rate and duration are untouched.
void ModelKit::SetPuff(ParticleSystem& ps, const Puff& puff) {
    ps.burstCount = puff.count;
    ps.startLifetime = puff.life;
    ps.startSpeed = puff.speed;
    ps.startSize = puff.size;
    ps.startColor = puff.from;
    ps.endColor = puff.to;
    ps.additive = puff.additive;
}

std::shared_ptr<Texture> ModelKit::PuffTexture() {
    static const std::shared_ptr<Texture> tex = [] {
        const int n = 64;
        auto noise = Texture::Noise(n, 6, Color::black(), Color::white(), 41);
        auto fine = Texture::Noise(n, 14, Color::black(), Color::white(), 43);
        std::vector<uint8_t> px(size_t(n) * n * 4, 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples at pixel centres, mapping the image to -1..1: column 0 gives about -0.98
                // and column 63 about 0.98, which keeps the puff centred.
                float dx = (float(x) + 0.5f) / float(n) * 2 - 1, dy = (float(y) + 0.5f) / float(n) * 2 - 1;
                float r = std::sqrt(dx * dx + dy * dy);
                // Billows: the rim eaten away by noise, the middle dense and lumpy.
                float lump = noise->GetPixel(x, y).r * 0.65f + fine->GetPixel(x, y).r * 0.35f;
                // Where lump is 0 the edge reaches zero at r = 0.87; where lump is 1 it would only
                // do so at 1.67, beyond the quad, which is why rim is needed as well.
                float edge = 1.0f - r * (1.15f - 0.55f * lump);
                // Nothing reaches the quad's edge, however the noise falls.
                float rim = std::clamp((1.0f - r) / 0.3f, 0.0f, 1.0f);
                // The rim terms form a smoothstep from full at r = 0.7 to none at r = 1; at r =
                // 0.85 rim is 0.5 and halves the alpha.
                float a = std::clamp(edge * 2.2f, 0.0f, 1.0f) * (0.55f + 0.45f * lump) * rim * rim * (3 - 2 * rim);
                float shade = 0.78f + 0.22f * lump;
                size_t i = (size_t(y) * n + size_t(x)) * 4;
                px[i] = px[i + 1] = px[i + 2] = uint8_t(shade * 255);
                // Squaring thins the faint parts more than the dense ones: 0.5 is stored as 63,
                // while 1 stays 255.
                px[i + 3] = uint8_t(a * a * 255);
            }
        return Texture::FromPixels(n, n, px.data());
    }();
    return tex;
}

std::shared_ptr<Texture> ModelKit::SquareTexture() {
    static const std::shared_ptr<Texture> tex = [] {
        // Opaque white throughout, so the particle fills its whole quad.
        std::vector<uint8_t> px(8 * 8 * 4, 255);
        auto t = Texture::FromPixels(8, 8, px.data());
        t->filterMode = FilterMode::Point;
        return t;
    }();
    return tex;
}

}  // namespace nh
