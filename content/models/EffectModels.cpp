/*
 * Fills a caller's object with a short-lived effect made of particle bursts, fading lights,
 * meshes, ground marks and sound. Each builder puts an AutoDestroy with its own lifetime constant
 * on the root, so an effect cleans itself up along with its children. Burst and Flash do the
 * common setup, and the builders then tune the particle system they get back. The vehicle
 * explosion nests an ordinary explosion under its own root and adds a burning wreck that has a
 * separate lifetime.
 */
#include "content/models/EffectModels.hpp"

#include "content/models/AutoDestroy.hpp"
#include "content/models/ExplosionPush.hpp"
#include "content/models/LightFade.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/ShapeBuilder.hpp"
#include "content/models/SurfaceMark.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/combat/PanicSource.hpp"

namespace nh {

namespace {

// Cone emission straight up (the particle cone is about the object's forward).
const Vector3 kUp{-90, 0, 0};

// Creates a named child at the root's origin, aimed upwards, and applies the basic puff settings.
// Callers change shape, drag, texture or position on the returned system, after SetPuff has run.
// An end colour with zero alpha makes the particles fade out instead of vanishing abruptly.
ParticleSystem* Burst(GameObject& root, const char* name, int count, float life, float speed, float size,
                      const Color& from, const Color& to, bool additive) {
    ParticleSystem* ps = ModelKit::Particles(root, name, {}, kUp);
    ModelKit::SetPuff(*ps, {count, life, speed, size, from, to, additive});
    return ps;
}

// The light sits 0.3 above the root so that it falls on the surface around the effect. LightFade
// goes on the light's own object and dims it over `fade`.
void Flash(GameObject& root, const Color& color, float intensity, float range, float fade) {
    Light* l = ModelKit::PointLight(root, "FlashLight", {0, 0.3f, 0}, color, intensity, range);
    l->gameObject()->AddComponent<LightFade>()->fadeTime = fade;
}

}  // namespace

// Every surface gets a mark; the switch then adds the particles that suit the material. A surface
// with no case there would leave the mark alone.
void EffectModels::BuildImpact(GameObject& root, Surface surface) {
    root.AddComponent<AutoDestroy>(kImpactLife);
    // A small chip or pock mark where the round struck; earth swallows it sooner.
    auto* mark = root.AddComponent<SurfaceMark>();
    mark->alongView = true;
    mark->size = surface == Surface::Dirt ? 0.3f : 0.2f;
    mark->lifetime = surface == Surface::Dirt ? 5.0f : 12.0f;
    mark->color = surface == Surface::Wood ? Color{0.2f, 0.13f, 0.07f, 0.9f} : Color{0.05f, 0.05f, 0.05f, 0.9f};
    switch (surface) {
        case Surface::Dirt: {
            auto* dust = Burst(root, "Dust", 14, 0.9f, 1.6f, 0.4f, {0.55f, 0.42f, 0.28f, 0.9f}, {0.5f, 0.4f, 0.3f, 0},
                               false);
            dust->texture = ModelKit::PuffTexture();
            // The cloud swells from 0.4 to about 1.4 while its alpha falls to zero, and the drag
            // stops it soon after the first puff.
            dust->endSizeFactor = 3.5f;
            dust->drag = 2.5f;
            dust->shapeAngle = 35;
            auto* clods = Burst(root, "Clods", 10, 0.7f, 3.2f, 0.06f, Color::FromBytes(80, 58, 36),
                                Color::FromBytes(70, 50, 30), false);
            // Clods are the heavy half of the hit: strong gravity pulls them back down in short
            // arcs while the dust hangs. The square texture gives them hard edges.
            clods->gravityModifier = 1.3f;
            clods->shapeAngle = 40;
            clods->texture = ModelKit::SquareTexture();
            break;
        }
        case Surface::Wood: {
            auto* chips = Burst(root, "Splinters", 14, 0.8f, 3.5f, 0.06f, Color::FromBytes(196, 150, 96),
                                Color::FromBytes(150, 110, 70), false);
            // Splinters fly in a wider cone than earth does, and drop quickly under more than
            // normal gravity.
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
            // Fast but brief: at speed 6 for 0.45 a spark covers at most about 2.7 before gravity
            // and variation are counted.
            auto* sparks = Burst(root, "Sparks", 24, 0.45f, 6.0f, 0.05f, {1, 0.9f, 0.45f, 1}, {1, 0.45f, 0.05f, 0.2f}, false);
            sparks->gravityModifier = 0.8f;
            sparks->shapeAngle = 55;
            sparks->variation = 0.6f;
            // With no speed the glint stays at the point of impact, shrinking from 0.35 to about
            // 0.14 within 0.08. It is additive, so it brightens what lies behind it.
            auto* glint = Burst(root, "Glint", 2, 0.08f, 0, 0.35f, {1, 1, 0.85f, 1}, {1, 0.7f, 0.3f, 0}, true);
            glint->endSizeFactor = 0.4f;
            // Metal is the only surface here that also throws light.
            Flash(root, {1, 0.8f, 0.45f}, 2.5f, 3, 0.12f);
            break;
        }
        case Surface::Concrete: {
            // Moves just like the dirt cloud but in grey, and lasts slightly longer.
            auto* dust = Burst(root, "Dust", 14, 1.0f, 1.5f, 0.42f, {0.72f, 0.72f, 0.7f, 0.85f}, {0.7f, 0.7f, 0.68f, 0},
                               false);
            dust->texture = ModelKit::PuffTexture();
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
    // Built once and shared by every shot. The three petals are turned by 0, 60 and 120 degrees,
    // and as each reaches to both sides they make six points. They run from 0 to 0.28 along z, so
    // the flash starts at the muzzle and points forwards.
    static const auto mesh = [] {
        ShapeBuilder b;
        // Crossed petals read as a star from any side.
        for (int i = 0; i < 3; ++i) b.Box({0, 0, 0.14f}, {0.015f, 0.12f, 0.28f}, {1, 0.85f, 0.4f, 0.9f}, {0, 0, 60.0f * i});
        b.Sphere({0, 0, 0.04f}, 0.07f, {1, 0.97f, 0.8f, 1});
        return b.Build();
    }();
    root.AddComponent<AutoDestroy>(kMuzzleFlashLife);
    ModelKit::MeshChild(root, "Flash", mesh, ModelKit::Glow(Color::white(), true));
    // No upward rotation is passed, unlike in Burst, so these sparks leave along the root's
    // forward direction, out of the barrel.
    ParticleSystem* ps = ModelKit::Particles(root, "Sparks");
    ModelKit::SetPuff(*ps, {.count = 5, .life = 0.1f, .speed = 3, .size = 0.12f, .from = {1, 0.9f, 0.5f, 1},
                            .to = {1, 0.4f, 0.1f, 0}});
    Flash(root, {1, 0.75f, 0.4f}, 3, 5, 0.1f);
}

// Layers several bursts with staggered lifetimes: flash 0.2, core 0.45, fire 1.4 and smoke 4. The
// bright parts go first and the smoke is left at the end. Also used for the blast inside
// BuildVehicleExplosion.
void EffectModels::BuildExplosion(GameObject& root) {
    root.AddComponent<AutoDestroy>(kExplosionLife);
    // Whoever stands near a blast runs from it.
    root.AddComponent<PanicSource>()->radius = 30;
    // A billowing fireball several metres across: a white-hot core and flash inside rolling
    // flame, then a dark smoke cloud that rises and spreads after it.
    auto* smoke = Burst(root, "Smoke", 36, 4.0f, 3.5f, 3.0f, {0.16f, 0.14f, 0.13f, 0.95f}, {0.32f, 0.31f, 0.3f, 0},
                        false);
    smoke->texture = ModelKit::PuffTexture();
    // A sphere replaces the upward cone, so the cloud rolls out in all directions. Fire, core and
    // flash do the same with smaller radii, which keeps them inside the smoke.
    smoke->shape = ParticleShape::Sphere;
    smoke->shapeRadius = 1.2f;
    smoke->transform()->SetLocalPosition({0, 1.4f, 0});
    smoke->endSizeFactor = 3.0f;
    smoke->drag = 1.5f;
    // Negative gravity makes the smoke rise. The fire gets a stronger lift, but lives a much
    // shorter time.
    smoke->gravityModifier = -0.12f;
    smoke->variation = 0.5f;
    // Blended normally, not additively: overlapping flames keep their orange instead of adding up
    // to white, which is left to the core and flash.
    auto* fire = Burst(root, "Fire", 56, 1.4f, 6, 3.0f, {1, 0.66f, 0.18f, 1}, {0.55f, 0.1f, 0.03f, 0}, false);
    fire->texture = ModelKit::PuffTexture();
    fire->shape = ParticleShape::Sphere;
    fire->shapeRadius = 1.0f;
    fire->transform()->SetLocalPosition({0, 1.2f, 0});
    fire->endSizeFactor = 2.0f;
    fire->drag = 3.5f;
    fire->gravityModifier = -0.25f;
    fire->variation = 0.5f;
    auto* core = Burst(root, "Core", 20, 0.45f, 4, 2.4f, {1, 0.95f, 0.6f, 1}, {1, 0.45f, 0.1f, 0}, true);
    core->texture = ModelKit::PuffTexture();
    core->shape = ParticleShape::Sphere;
    core->shapeRadius = 0.7f;
    core->transform()->SetLocalPosition({0, 1.1f, 0});
    core->endSizeFactor = 1.6f;
    core->drag = 3;
    auto* flash = Burst(root, "Flash", 6, 0.2f, 2, 3.2f, {1, 0.95f, 0.75f, 0.8f}, {1, 0.6f, 0.2f, 0}, true);
    flash->shape = ParticleShape::Sphere;
    flash->shapeRadius = 0.6f;
    flash->transform()->SetLocalPosition({0, 1.1f, 0});
    flash->endSizeFactor = 1.8f;
    auto* debris = Burst(root, "Debris", 24, 1.6f, 11, 0.14f, Color::FromBytes(40, 36, 32), Color::FromBytes(30, 28, 26),
                         false);
    // Debris keeps the cone from Burst, only widened, and its gravity of 1.6 brings the pieces
    // down again.
    debris->shapeAngle = 60;
    debris->gravityModifier = 1.6f;
    debris->variation = 0.7f;
    debris->texture = ModelKit::SquareTexture();
    auto* embers = Burst(root, "Embers", 30, 1.3f, 8, 0.07f, {1, 0.8f, 0.3f, 1}, {1, 0.3f, 0.05f, 0}, true);
    embers->shapeAngle = 70;
    embers->gravityModifier = 0.6f;
    embers->variation = 0.7f;
    Flash(root, {1, 0.6f, 0.25f}, 12, 26, 0.9f);
    auto* boom = root.AddComponent<AudioSource>();
    boom->clip = SoundLibrary::Get("explosion");
    boom->spatialBlend = 1;
    // Full volume up to 8 and audible out to 300, so a distant blast is still heard.
    boom->minDistance = 8;
    boom->maxDistance = 300;
    // Left at its default force and radius here; BuildVehicleExplosion overwrites both on its
    // nested blast.
    root.AddComponent<ExplosionPush>();
    // Soot on the ground it went off over, for a while after the smoke has gone.
    auto* scorch = root.AddComponent<SurfaceMark>();
    scorch->size = 5.5f;
    scorch->lifetime = 45;
    scorch->fadeTime = 10;
    scorch->reach = 3;
    scorch->color = {0.03f, 0.025f, 0.02f, 0.92f};
}

void EffectModels::BuildVehicleExplosion(GameObject& root) {
    // The charred car body, made once and shared by all wrecks. Slight tilts on bonnet, roof and
    // pillars make it look bent.
    static const auto hull = [] {
        const Color soot = Color::FromBytes(26, 23, 22), rust = Color::FromBytes(74, 44, 28), ash = Color::FromBytes(58, 54, 50);
        ShapeBuilder b;
        b.Box({0, 0.62f, 0}, {1.82f, 0.62f, 4.3f}, soot);
        b.Box({0, 0.95f, 1.45f}, {1.7f, 0.08f, 1.2f}, rust, {4, 0, 0});        // buckled bonnet
        b.Box({0, 1.2f, -0.3f}, {1.55f, 0.5f, 2.1f}, ash);                     // cabin frame
        b.Box({0, 1.47f, -0.3f}, {1.45f, 0.05f, 1.9f}, rust, {0, 0, 3});        // sagging roof
        for (int side = -1; side <= 1; side += 2) {
            b.Box({side * 0.8f, 1.2f, 0.55f}, {0.06f, 0.5f, 0.08f}, soot, {-20, 0, 0});  // pillars
            b.Box({side * 0.8f, 1.2f, -1.2f}, {0.06f, 0.5f, 0.08f}, soot, {15, 0, 0});
            // Four wheels, one per side and axle. The 90 degree turn lays each cylinder's axis
            // across the car, and a radius of 0.3 at height 0.33 puts the bottom 0.03 above the
            // ground.
            for (float z : {1.3f, -1.3f}) b.Cylinder({side * 0.8f, 0.33f, z}, 0.3f, 0.2f, soot, {0, 0, 90}, 12);
        }
        return b.Build();
    }();
    root.AddComponent<AutoDestroy>(kVehicleWreckLife);
    // The blast is a child because BuildExplosion adds its own AutoDestroy to whatever it is
    // given. On the root, that timer would compete with the wreck's; here it removes only the
    // blast.
    GameObject* blast = ModelKit::Child(root, "Explosion", {0, 0.6f, 0});
    BuildExplosion(*blast);
    if (auto* push = blast->GetComponent<ExplosionPush>()) {
        push->force = 14000;
        push->radius = 12;
    }
    GameObject* wreck = ModelKit::MeshChild(root, "Wreck", hull);
    wreck->layer = root.layer;
    // One box stands in for the whole hull, so the wreck blocks the way. It spans heights 0.2 to
    // 1.5, which takes in the roof, and is slightly longer than the body.
    auto* solid = wreck->AddComponent<BoxCollider>();
    solid->center = {0, 0.85f, 0};
    solid->size = {1.9f, 1.3f, 4.4f};
    // Flames in the cabin and under the bonnet, a column of smoke above, a fading glow.
    for (const Vector3& at : {Vector3{0, 1.1f, -0.3f}, Vector3{0, 0.9f, 1.4f}}) {
        ParticleSystem* fire = ModelKit::Particles(*wreck, "Fire", at, kUp);
        // Unlike the one-off bursts, this keeps emitting until the wreck is destroyed. At 28 a
        // second, each living 0.8, about 22 flames are alive at each of the two spots.
        fire->loop = true;
        fire->duration = 1;
        fire->rateOverTime = 28;
        fire->startLifetime = 0.8f;
        fire->startSpeed = 1.6f;
        fire->startSize = 0.9f;
        // Flames shrink to about a third of their size as they rise, which gives them pointed
        // tips.
        fire->endSizeFactor = 0.35f;
        fire->shape = ParticleShape::Sphere;
        fire->shapeRadius = 0.5f;
        fire->startColor = {1, 0.62f, 0.18f, 0.95f};
        fire->endColor = {0.7f, 0.15f, 0.03f, 0};
        fire->gravityModifier = -0.25f;
        fire->additive = false;
    }
    // A narrow cone and little drag make a tall column. At 9 a second and 4.5 of life, some 40
    // puffs are alive at once, each growing from 1.2 to about 4.8.
    ParticleSystem* smoke = ModelKit::Particles(*wreck, "Smoke", {0, 1.8f, 0}, kUp);
    smoke->loop = true;
    smoke->duration = 1;
    smoke->rateOverTime = 9;
    smoke->startLifetime = 4.5f;
    smoke->startSpeed = 2.2f;
    smoke->startSize = 1.2f;
    smoke->endSizeFactor = 4;
    smoke->shapeAngle = 12;
    smoke->drag = 0.4f;
    smoke->gravityModifier = -0.05f;
    smoke->startColor = {0.12f, 0.11f, 0.1f, 0.8f};
    smoke->endColor = {0.3f, 0.3f, 0.3f, 0};
    smoke->additive = false;
    Light* glow = ModelKit::PointLight(*wreck, "FireGlow", {0, 1.6f, 0.3f}, {1, 0.5f, 0.15f}, 3.5f, 12);
    // Fades over the wreck's whole life, so the glow reaches darkness as the wreck is removed and
    // doesn't cut out while bright.
    glow->gameObject()->AddComponent<LightFade>()->fadeTime = kVehicleWreckLife;
}

// Two layers: a red spray that arcs outwards and falls, and a pale additive pop with no speed that
// marks the point of the hit for a tenth of a second.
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
    // Sparkles drift upwards and shrink to a fifth of their size, while the bills below are thrown
    // up in a cone and flutter down under half gravity.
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
