#include "content/models/EffectModels.hpp"

#include "content/models/AutoDestroy.hpp"
#include "content/models/LightFade.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/ShapeBuilder.hpp"

namespace nh {

namespace {

// Cone emission straight up (the particle cone is about the object's forward).
const Vector3 kUp{-90, 0, 0};

ParticleSystem* Burst(GameObject& root, const char* name, int count, float life, float speed, float size,
                      const Color& from, const Color& to, bool additive) {
    ParticleSystem* ps = ModelKit::Particles(root, name, {}, kUp);
    ModelKit::SetPuff(*ps, {count, life, speed, size, from, to, additive});
    return ps;
}

void Flash(GameObject& root, const Color& color, float intensity, float range, float fade) {
    Light* l = ModelKit::PointLight(root, "FlashLight", {0, 0.3f, 0}, color, intensity, range);
    l->gameObject()->AddComponent<LightFade>()->fadeTime = fade;
}

}  // namespace

void EffectModels::BuildImpact(GameObject& root, Surface surface) {
    root.AddComponent<AutoDestroy>(kImpactLife);
    switch (surface) {
        case Surface::Dirt: {
            auto* dust = Burst(root, "Dust", 12, 0.9f, 1.6f, 0.26f, {0.55f, 0.42f, 0.28f, 0.85f}, {0.5f, 0.4f, 0.3f, 0},
                               false);
            dust->endSizeFactor = 3.5f;
            dust->drag = 2.5f;
            dust->shapeAngle = 35;
            auto* clods = Burst(root, "Clods", 10, 0.7f, 3.2f, 0.06f, Color::FromBytes(80, 58, 36),
                                Color::FromBytes(70, 50, 30), false);
            clods->gravityModifier = 1.3f;
            clods->shapeAngle = 40;
            clods->texture = ModelKit::SquareTexture();
            break;
        }
        case Surface::Wood: {
            auto* chips = Burst(root, "Splinters", 14, 0.8f, 3.5f, 0.06f, Color::FromBytes(196, 150, 96),
                                Color::FromBytes(150, 110, 70), false);
            chips->gravityModifier = 1.2f;
            chips->shapeAngle = 45;
            chips->texture = ModelKit::SquareTexture();
            auto* dust = Burst(root, "Sawdust", 8, 0.6f, 1.0f, 0.18f, {0.8f, 0.68f, 0.5f, 0.7f}, {0.8f, 0.7f, 0.55f, 0},
                               false);
            dust->endSizeFactor = 2.5f;
            dust->drag = 2;
            break;
        }
        case Surface::Metal: {
            auto* sparks = Burst(root, "Sparks", 24, 0.45f, 6.0f, 0.05f, {1, 0.9f, 0.45f, 1}, {1, 0.45f, 0.05f, 0.2f}, false);
            sparks->gravityModifier = 0.8f;
            sparks->shapeAngle = 55;
            sparks->variation = 0.6f;
            auto* glint = Burst(root, "Glint", 2, 0.08f, 0, 0.35f, {1, 1, 0.85f, 1}, {1, 0.7f, 0.3f, 0}, true);
            glint->endSizeFactor = 0.4f;
            Flash(root, {1, 0.8f, 0.45f}, 2.5f, 3, 0.12f);
            break;
        }
        case Surface::Concrete: {
            auto* dust = Burst(root, "Dust", 12, 1.0f, 1.5f, 0.28f, {0.72f, 0.72f, 0.7f, 0.8f}, {0.7f, 0.7f, 0.68f, 0},
                               false);
            dust->endSizeFactor = 3.5f;
            dust->drag = 2.5f;
            dust->shapeAngle = 35;
            auto* chips = Burst(root, "Chips", 12, 0.7f, 3.8f, 0.06f, Color::FromBytes(150, 150, 146),
                                Color::FromBytes(120, 120, 118), false);
            chips->gravityModifier = 1.3f;
            chips->shapeAngle = 45;
            chips->texture = ModelKit::SquareTexture();
            break;
        }
    }
}

void EffectModels::BuildMuzzleFlash(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        // Crossed petals read as a star from any side.
        for (int i = 0; i < 3; ++i) b.Box({0, 0, 0.14f}, {0.015f, 0.12f, 0.28f}, {1, 0.85f, 0.4f, 0.9f}, {0, 0, 60.0f * i});
        b.Sphere({0, 0, 0.04f}, 0.07f, {1, 0.97f, 0.8f, 1});
        return b.Build();
    }();
    root.AddComponent<AutoDestroy>(kMuzzleFlashLife);
    ModelKit::MeshChild(root, "Flash", mesh, ModelKit::Glow(Color::white(), true));
    ParticleSystem* ps = ModelKit::Particles(root, "Sparks");
    ModelKit::SetPuff(*ps, {.count = 5, .life = 0.1f, .speed = 3, .size = 0.12f, .from = {1, 0.9f, 0.5f, 1},
                            .to = {1, 0.4f, 0.1f, 0}});
    Flash(root, {1, 0.75f, 0.4f}, 3, 5, 0.1f);
}

void EffectModels::BuildExplosion(GameObject& root) {
    root.AddComponent<AutoDestroy>(kExplosionLife);
    auto* smoke = Burst(root, "Smoke", 22, 3.2f, 2.2f, 1.6f, {0.22f, 0.2f, 0.19f, 0.85f}, {0.35f, 0.34f, 0.33f, 0},
                        false);
    smoke->shape = ParticleShape::Sphere;
    smoke->shapeRadius = 0.9f;
    smoke->transform()->SetLocalPosition({0, 0.8f, 0});
    smoke->endSizeFactor = 3.2f;
    smoke->drag = 1.2f;
    smoke->gravityModifier = -0.08f;
    auto* flash = Burst(root, "Flash", 6, 0.22f, 1.5f, 2.6f, {1, 1, 0.85f, 1}, {1, 0.6f, 0.2f, 0}, true);
    flash->shape = ParticleShape::Sphere;
    flash->shapeRadius = 0.4f;
    flash->transform()->SetLocalPosition({0, 0.8f, 0});
    flash->endSizeFactor = 1.8f;
    // Alpha-blended so the fireball reads against a bright sky as well as at night.
    auto* fire = Burst(root, "Fire", 30, 0.9f, 3.5f, 1.4f, {1, 0.62f, 0.16f, 0.95f}, {0.55f, 0.1f, 0.02f, 0}, false);
    fire->shape = ParticleShape::Sphere;
    fire->shapeRadius = 0.8f;
    fire->transform()->SetLocalPosition({0, 0.7f, 0});
    fire->endSizeFactor = 2.2f;
    fire->drag = 2.5f;
    fire->gravityModifier = -0.15f;
    auto* debris = Burst(root, "Debris", 24, 1.6f, 11, 0.14f, Color::FromBytes(40, 36, 32), Color::FromBytes(30, 28, 26),
                         false);
    debris->shapeAngle = 60;
    debris->gravityModifier = 1.6f;
    debris->variation = 0.7f;
    debris->texture = ModelKit::SquareTexture();
    auto* embers = Burst(root, "Embers", 30, 1.3f, 8, 0.07f, {1, 0.8f, 0.3f, 1}, {1, 0.3f, 0.05f, 0}, true);
    embers->shapeAngle = 70;
    embers->gravityModifier = 0.6f;
    embers->variation = 0.7f;
    Flash(root, {1, 0.6f, 0.25f}, 8, 18, 0.8f);
}

void EffectModels::BuildHitFlash(GameObject& root) {
    root.AddComponent<AutoDestroy>(kHitFlashLife);
    auto* spray = Burst(root, "Spray", 20, 0.45f, 2.8f, 0.09f, {0.75f, 0.05f, 0.05f, 1}, {0.4f, 0.02f, 0.02f, 0}, false);
    spray->shapeAngle = 50;
    spray->gravityModifier = 1.1f;
    auto* pop = Burst(root, "Pop", 3, 0.1f, 0, 0.4f, {1, 0.85f, 0.8f, 1}, {1, 0.2f, 0.1f, 0}, true);
    pop->endSizeFactor = 1.5f;
}

void EffectModels::BuildCashSparkle(GameObject& root) {
    root.AddComponent<AutoDestroy>(kCashSparkleLife);
    auto* sparkle = Burst(root, "Sparkle", 28, 1.0f, 1.8f, 0.1f, {1, 0.85f, 0.25f, 1}, {1, 0.7f, 0.1f, 0}, false);
    sparkle->shape = ParticleShape::Sphere;
    sparkle->shapeRadius = 0.3f;
    sparkle->gravityModifier = -0.1f;
    sparkle->endSizeFactor = 0.2f;
    auto* bills = Burst(root, "Bills", 8, 1.1f, 2.5f, 0.08f, Color::FromBytes(90, 200, 110), Color::FromBytes(60, 160, 80),
                        false);
    bills->gravityModifier = 0.5f;
    bills->shapeAngle = 40;
    bills->texture = ModelKit::SquareTexture();
    Flash(root, {1, 0.85f, 0.3f}, 2, 3, 0.5f);
}

}  // namespace nh
