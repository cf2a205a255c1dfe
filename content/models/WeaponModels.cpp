/*
 * Assembles guns and projectiles from boxes, tubes, spheres and capsules, then hangs particle
 * systems, lights, colliders and scripts on them. For a gun, the clamped weapon index selects a
 * cached shape, whose muzzle and ejector points place the effects, while FireRate feeds both the
 * effect cycle and the stats. The order in which a gun's children are created matters, because
 * some are found by index. Projectiles start from a common body and collider, then get a visual;
 * the rocket and the missile add an exhaust and a mover. Meshes are made on first use and shared
 * by later copies.
 */
#include "content/models/WeaponModels.hpp"

#include <cmath>
#include <memory>

#include "content/models/BarrelSpinner.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/ShapeBuilder.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "content/models/ModelLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/combat/BulletScript.hpp"
#include "game/combat/MissileMover.hpp"
#include "game/combat/MoverBullet.hpp"
#include "game/player/WeaponStats.hpp"

namespace nh {

namespace {

const Color kBlack = Color::FromBytes(24, 25, 28);
const Color kGunmetal = Color::FromBytes(62, 66, 74);
const Color kSteel = Color::FromBytes(150, 156, 164);
const Color kPolymer = Color::FromBytes(38, 36, 34);
const Color kTan = Color::FromBytes(176, 150, 106);
const Color kOlive = Color::FromBytes(84, 96, 58);
// Colours the minigun's belt and also the flying shells, so a change here shows in both.
const Color kBrass = Color::FromBytes(214, 168, 70);
const Color kNeonOrange = Color::FromBytes(255, 120, 30);
const Color kNeonCyan = Color::FromBytes(40, 230, 255);
const Color kWarnYellow = Color::FromBytes(240, 200, 40);

// A gun's mesh with the points its effects hang on, all in the gun's own space. The points are
// typed by hand, not measured from the mesh, so lengthening a barrel means moving its muzzle too.
struct GunShape {
    std::shared_ptr<Mesh> mesh;
    Vector3 muzzle;  // where the flash sits
    Vector3 ejector; // where shells leave
    float flashSize;
};

GunShape PistolShape() {
    ShapeBuilder b;
    b.Box({0, 0.048f, 0.065f}, {0.03f, 0.034f, 0.19f}, kGunmetal);     // slide
    b.Box({0, 0.061f, 0.03f}, {0.031f, 0.008f, 0.07f}, kBlack);        // slide serrations
    b.Box({0, 0.022f, 0.055f}, {0.027f, 0.02f, 0.16f}, kPolymer);      // frame
    b.Box({0, -0.045f, -0.01f}, {0.029f, 0.1f, 0.045f}, kPolymer, {14, 0, 0});  // grip
    b.Box({0, -0.005f, 0.045f}, {0.006f, 0.03f, 0.05f}, kBlack);       // trigger guard
    b.Tube({0, 0.048f, 0.163f}, 0.008f, 0.012f, kBlack);
    b.Box({0, 0.068f, 0.15f}, {0.004f, 0.008f, 0.006f}, kNeonCyan);    // glowing front sight
    b.Box({0, 0.068f, -0.02f}, {0.018f, 0.008f, 0.008f}, kBlack);      // rear sight
    return {b.Build(), {0, 0.048f, 0.18f}, {0.02f, 0.06f, 0.05f}, 0.16f};
}

GunShape SubMachineGunShape() {
    ShapeBuilder b;
    b.Box({0, 0.05f, 0.08f}, {0.045f, 0.07f, 0.28f}, kBlack);          // receiver
    b.Box({0.0235f, 0.05f, 0.08f}, {0.002f, 0.012f, 0.24f}, kNeonOrange);  // accent stripes
    b.Box({-0.0235f, 0.05f, 0.08f}, {0.002f, 0.012f, 0.24f}, kNeonOrange);
    b.Tube({0, 0.055f, 0.26f}, 0.02f, 0.1f, kGunmetal);                // barrel shroud
    b.Tube({0, 0.055f, 0.33f}, 0.009f, 0.05f, kBlack);
    b.Box({0, -0.045f, -0.005f}, {0.03f, 0.1f, 0.04f}, kPolymer, {12, 0, 0});  // grip
    b.Box({0, -0.07f, 0.13f}, {0.028f, 0.17f, 0.038f}, kGunmetal, {-6, 0, 0});  // magazine
    b.Box({0, 0.03f, -0.14f}, {0.01f, 0.012f, 0.16f}, kSteel);         // wire stock
    b.Box({0, 0.0f, -0.215f}, {0.03f, 0.08f, 0.012f}, kSteel);
    b.Box({0, 0.093f, 0.06f}, {0.02f, 0.016f, 0.08f}, kBlack);         // sight rail
    return {b.Build(), {0, 0.055f, 0.37f}, {0.026f, 0.07f, 0.1f}, 0.22f};
}

GunShape AssaultRifleShape() {
    ShapeBuilder b;
    b.Box({0, 0.05f, 0.06f}, {0.05f, 0.08f, 0.34f}, kTan);              // receiver
    b.Box({0, 0.05f, 0.36f}, {0.056f, 0.064f, 0.26f}, kPolymer);        // handguard
    // Five ribs from z 0.27 to 0.45, which keeps them on the handguard that spans 0.23 to 0.49.
    for (int i = 0; i < 5; ++i) b.Box({0, 0.083f, 0.27f + i * 0.045f}, {0.03f, 0.006f, 0.02f}, kBlack);
    b.Tube({0, 0.05f, 0.57f}, 0.011f, 0.18f, kBlack);                   // barrel
    b.Tube({0, 0.05f, 0.67f}, 0.016f, 0.04f, kGunmetal);                // flash hider
    b.Box({0, 0.06f, -0.25f}, {0.045f, 0.09f, 0.26f}, kTan, {-4, 0, 0}); // stock
    b.Box({0, 0.05f, -0.385f}, {0.05f, 0.12f, 0.02f}, kBlack);          // butt pad
    b.Box({0, -0.045f, -0.02f}, {0.03f, 0.1f, 0.04f}, kPolymer, {14, 0, 0});  // grip
    b.Box({0, -0.075f, 0.12f}, {0.03f, 0.16f, 0.06f}, kBlack, {-14, 0, 0});   // curved magazine
    b.Box({0, -0.14f, 0.14f}, {0.03f, 0.05f, 0.06f}, kBlack, {-26, 0, 0});
    b.Tube({0, 0.12f, 0.08f}, 0.022f, 0.16f, kBlack);                   // scope
    b.Cylinder({0, 0.12f, 0.165f}, 0.02f, 0.004f, kNeonCyan, {90, 0, 0});  // lens glint
    b.Box({0, 0.098f, 0.04f}, {0.012f, 0.02f, 0.02f}, kBlack);
    b.Box({0, 0.098f, 0.12f}, {0.012f, 0.02f, 0.02f}, kBlack);
    return {b.Build(), {0, 0.05f, 0.71f}, {0.03f, 0.07f, 0.1f}, 0.3f};
}

// Holds only the parts that stand still. The barrels are a separate mesh, added by BuildGun as
// their own child so that they can turn. The ejector is on the -x side because the ammo box and
// belt fill the +x side.
GunShape MinigunShape() {
    ShapeBuilder b;
    b.Box({0, 0.05f, 0.02f}, {0.15f, 0.15f, 0.3f}, kGunmetal);          // housing
    b.Tube({0, 0.05f, -0.18f}, 0.065f, 0.1f, kBlack);                   // motor
    b.Tube({0, 0.05f, -0.235f}, 0.045f, 0.02f, kNeonOrange);
    b.Box({0, 0.16f, 0.0f}, {0.025f, 0.02f, 0.24f}, kBlack);            // carry handle
    b.Box({0, 0.14f, -0.1f}, {0.025f, 0.06f, 0.02f}, kBlack);
    b.Box({0, 0.14f, 0.1f}, {0.025f, 0.06f, 0.02f}, kBlack);
    b.Box({0, -0.05f, -0.02f}, {0.035f, 0.11f, 0.045f}, kPolymer, {12, 0, 0});  // grip
    b.Box({0.12f, 0.0f, 0.0f}, {0.09f, 0.14f, 0.2f}, kOlive);           // ammo box
    b.Box({0.12f, 0.071f, 0.0f}, {0.092f, 0.004f, 0.2f}, kWarnYellow);
    for (int i = 0; i < 5; ++i) b.Box({0.06f, 0.09f, -0.06f + i * 0.03f}, {0.03f, 0.012f, 0.02f}, kBrass);  // belt
    return {b.Build(), {0, 0.05f, 0.82f}, {-0.08f, 0.1f, 0.06f}, 0.45f};
}

// The ejector point is not at the side here but at z -0.52, just behind the rear flare that ends
// at -0.5, since ShellEjector uses it for the exhaust smoke.
GunShape RocketLauncherShape() {
    ShapeBuilder b;
    b.Tube({0, 0.09f, 0.08f}, 0.055f, 1.0f, kOlive, 16);                // tube
    b.Tube({0, 0.09f, 0.6f}, 0.068f, 0.08f, kBlack, 16);                 // front ring
    b.Tube({0, 0.09f, -0.44f}, 0.075f, 0.12f, kBlack, 16);               // rear flare
    b.Tube({0, 0.09f, 0.3f}, 0.057f, 0.04f, kWarnYellow, 16);            // warning band
    b.Sphere({0, 0.09f, 0.66f}, 0.05f, Color::FromBytes(60, 70, 40), {1, 1, 1.8f});  // warhead
    b.Box({0, -0.03f, 0.0f}, {0.03f, 0.12f, 0.045f}, kPolymer, {12, 0, 0});  // rear grip
    b.Box({0, -0.01f, 0.25f}, {0.03f, 0.1f, 0.04f}, kPolymer, {-8, 0, 0});  // fore grip
    b.Box({-0.075f, 0.12f, 0.12f}, {0.03f, 0.06f, 0.1f}, kBlack);       // sight
    b.Cylinder({-0.075f, 0.12f, 0.172f}, 0.014f, 0.004f, kNeonCyan, {90, 0, 0});
    b.Box({0, 0.02f, -0.12f}, {0.025f, 0.04f, 0.2f}, kBlack);            // shoulder rest
    return {b.Build(), {0, 0.09f, 0.72f}, {0, 0.09f, -0.52f}, 0.55f};
}

// Builds a new mesh on each call, so go through CachedShape instead. The default case covers index
// 4.
GunShape ShapeOf(int weaponIndex) {
    switch (weaponIndex) {
        case 0: return PistolShape();
        case 1: return SubMachineGunShape();
        case 2: return AssaultRifleShape();
        case 3: return MinigunShape();
        default: return RocketLauncherShape();
    }
}

// The meshes do not change between copies, so each is made once.
const GunShape& CachedShape(int weaponIndex) {
    // Static storage keeps the returned reference valid after the call, and copies of a gun share
    // one mesh through it. The index is used unchecked, so the caller must have brought it into 0
    // to kWeaponCount - 1, as BuildGun does.
    static GunShape shapes[WeaponModels::kWeaponCount];
    static bool made[WeaponModels::kWeaponCount] = {};
    if (!made[weaponIndex]) {
        shapes[weaponIndex] = ShapeOf(weaponIndex);
        made[weaponIndex] = true;
    }
    return shapes[weaponIndex];
}

// The cluster is modelled around its own z axis, so turning the child about z spins the barrels in
// place. The lambda runs on the first call only.
std::shared_ptr<Mesh> MinigunBarrels() {
    static const auto mesh = [] {
        ShapeBuilder b;
        for (int i = 0; i < 6; ++i) {
            // Steps of 60 degrees on a circle of radius 0.042: barrel 0 is at (0.042, 0), barrel 1
            // at about (0.021, 0.036).
            float a = i * Mathf::PI / 3;
            b.Tube({std::cos(a) * 0.042f, std::sin(a) * 0.042f, 0.3f}, 0.012f, 0.6f, kBlack, 8);
        }
        b.Tube({0, 0, 0.3f}, 0.014f, 0.6f, kGunmetal, 8);
        b.Tube({0, 0, 0.05f}, 0.062f, 0.05f, kSteel, 16);   // clamps
        b.Tube({0, 0, 0.35f}, 0.058f, 0.03f, kSteel, 16);
        b.Tube({0, 0, 0.58f}, 0.06f, 0.04f, kGunmetal, 16);
        return b.Build();
    }();
    return mesh;
}

// Two nested flames stretched along z and set towards -z, away from the gun: a translucent orange
// one around a smaller, paler core.
std::shared_ptr<Mesh> BackBlastMesh() {
    static const auto mesh = [] {
        ShapeBuilder b;
        b.Sphere({0, 0, -0.25f}, 0.18f, Color{1, 0.55f, 0.15f, 0.8f}, {1, 1, 2.6f});
        b.Sphere({0, 0, -0.12f}, 0.1f, Color{1, 0.95f, 0.6f, 1}, {1, 1, 2.2f});
        return b.Build();
    }();
    return mesh;
}

// Adds one particle system at the shape's ejector point. It has to run before the gun gets any
// other child, because the ejector is expected as child 0. The launcher's puff is turned 180
// degrees to blow backwards; the other guns throw shells upwards and out to the side their ejector
// point is on, which for the minigun is the left.
void ShellEjector(GameObject& root, int weaponIndex, const GunShape& s, float cadence) {
    bool launcher = weaponIndex == 4;
    // Launcher: the "shells" are the exhaust puff thrown out of the back.
    ParticleSystem* ps = ModelKit::Particles(root, launcher ? "ExhaustSmoke" : "ShellEjector", s.ejector,
                                             launcher ? Vector3{0, 180, 0} : Vector3{-40, weaponIndex == 3 ? -90.0f : 90.0f, 0});
    // Silent until something plays it; once playing, it loops, so holding the trigger needs no
    // restart for each shot.
    ps->playOnAwake = false;
    ps->loop = true;
    // One cycle lasts two fire rates: 0.5 s for the pistol, 0.07 s for the minigun, 2 s for the
    // launcher.
    ps->duration = cadence;
    if (launcher) {
        ModelKit::SetPuff(*ps, {.count = 14, .life = 1.2f, .speed = 4, .size = 0.35f, .from = {0.85f, 0.84f, 0.8f, 0.7f},
                                .to = {0.6f, 0.6f, 0.6f, 0}, .additive = false});
        // The smoke swells to 3.5 times its size while drag slows it, so it hangs behind the
        // launcher as a cloud.
        ps->endSizeFactor = 3.5f;
        ps->drag = 2.5f;
        ps->shapeAngle = 18;
    } else {
        ModelKit::SetPuff(*ps, {.count = weaponIndex == 3 ? 2 : 1, .life = 0.7f, .speed = 1.8f,
                                .size = weaponIndex == 0 ? 0.018f : 0.024f, .from = kBrass,
                                .to = {kBrass.r, kBrass.g, kBrass.b, 0.6f}, .additive = false});
        // Shells fall, unlike the smoke, which gets no gravity setting here.
        ps->gravityModifier = 1.2f;
        ps->shapeAngle = 15;
        ps->texture = ModelKit::SquareTexture();
    }
}

// Has the same cycle as the ejector, so flash and shells stay in step. It must be the second child
// added. The launcher gets more particles that live three times as long, 0.18 s against 0.06 s, to
// suit its slow rate.
void MuzzleFlash(GameObject& root, int weaponIndex, const GunShape& s, float cadence) {
    ParticleSystem* ps = ModelKit::Particles(root, "MuzzleFlash", s.muzzle);
    ps->playOnAwake = false;
    ps->loop = true;
    ps->duration = cadence;
    ModelKit::SetPuff(*ps, {.count = weaponIndex == 4 ? 10 : 4, .life = weaponIndex == 4 ? 0.18f : 0.06f,
                            .speed = weaponIndex == 4 ? 5 : 1.2f, .size = s.flashSize, .from = {1, 0.78f, 0.3f, 1},
                            .to = {1, 0.3f, 0.02f, 0}});
    ps->endSizeFactor = 1.6f;
    ps->shapeAngle = 22;
    ps->variation = 0.5f;
}

}  // namespace

// An index outside the table takes the nearest entry: -1 gives the pistol's 0.25 and 9 the
// launcher's 1.0.
float WeaponModels::FireRate(int weaponIndex) {
    static const float rates[kWeaponCount] = {0.25f, 0.07f, 0.1f, 0.035f, 1.0f};
    return rates[std::clamp(weaponIndex, 0, kWeaponCount - 1)];
}

void WeaponModels::BuildGun(GameObject& root, int weaponIndex) {
    // Clamped before anything else, because CachedShape indexes its arrays with it and the tests
    // for 3 and 4 below depend on it.
    weaponIndex = std::clamp(weaponIndex, 0, kWeaponCount - 1);
    const GunShape& s = CachedShape(weaponIndex);
    // The particle cycles follow the on-foot gate, which lets shots through a little over two rates apart.
    float cadence = 2 * FireRate(weaponIndex);
    // These three calls fix the child order: ejector 0, flash 1, model 2. Add new children after
    // them, or lookups by index find the wrong object.
    ShellEjector(root, weaponIndex, s, cadence);
    MuzzleFlash(root, weaponIndex, s, cadence);
    ModelKit::MeshChild(root, "Model", s.mesh);

    auto* stats = root.AddComponent<WeaponStats>();
    stats->bulletSFX = SoundLibrary::Get(SoundLibrary::GunShotName(weaponIndex));
    stats->fireRate = FireRate(weaponIndex);
    stats->soundRate = FireRate(weaponIndex);

    if (weaponIndex == 3) {
        // The housing's front face is at 0.02 + 0.15 = 0.17, so the barrels start there, at the
        // housing's own height of 0.05. They end at 0.17 + 0.6 = 0.77, a little short of the
        // muzzle at 0.82.
        GameObject* barrels = ModelKit::MeshChild(root, "Barrels", MinigunBarrels(), nullptr, {0, 0.05f, 0.17f});
        auto* spin = root.AddComponent<BarrelSpinner>();
        spin->barrels = barrels->transform();
        // Child 1 is the flash made by MuzzleFlash; the barrels were appended after the model, so
        // they do not shift it.
        spin->muzzle = root.transform()->GetChild(1)->gameObject()->GetComponent<ParticleSystem>();
    }
    if (weaponIndex == 4) {
        GameObject* blast = ModelKit::Child(root, "BackBlast", {0, 0.09f, -0.5f});
        ModelKit::Draw(*blast, BackBlastMesh(), ModelKit::Glow(Color::white(), true));
        ModelKit::PointLight(*blast, "BlastLight", {0, 0, -0.3f}, {1, 0.6f, 0.2f}, 4, 6);
        // Hidden from the start, together with its light, which is a child of it. The stats keep
        // the handle for switching it on.
        blast->SetActive(false);
        stats->bzookaFlesh = blast;
        // An empty marker at the flash position, added last so that it leaves the earlier child
        // indices alone.
        ModelKit::Child(root, "Muzzle", s.muzzle);
    }
}

namespace {

// The common physical part of the projectiles. With no gravity and no drag, a velocity once given
// stays constant until something changes it. A trigger collider reports overlaps without being
// stopped; a solid one collides.
void Projectile(GameObject& root, float radius, float length, bool trigger) {
    root.layer = WeaponModels::kProjectileLayer;
    auto* rb = root.AddComponent<Rigidbody>();
    rb->mass = 1;
    rb->useGravity = false;
    rb->drag = 0;
    rb->angularDrag = 0;
    // Smooths the drawn position between physics steps, without which a fast projectile would
    // visibly stutter.
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    auto* col = root.AddComponent<CapsuleCollider>();
    // Axis 2 is z, the direction of flight, so the capsule lies along the path.
    col->direction = 2;
    col->radius = radius;
    col->height = length;
    col->isTrigger = trigger;
}

// Flame, smoke and light at the tail, where z is the nozzle's position and so negative. Both
// particle systems are turned 180 degrees to blow backwards. The scale changes particle size and
// light range, but not speed, lifetime or number.
void Exhaust(GameObject& root, float z, float scale) {
    ParticleSystem* flame = ModelKit::Particles(root, "Flame", {0, 0, z}, {0, 180, 0});
    flame->loop = true;
    flame->duration = 1;
    // A steady stream rather than a burst: 70 a second living 0.18 s keeps about 13 flame
    // particles alive, and the smoke's 45 a second over 1.4 s about 63.
    flame->rateOverTime = 70;
    ModelKit::SetPuff(*flame, {.life = 0.18f, .speed = 4, .size = 0.16f * scale, .from = {1, 0.9f, 0.5f, 1},
                               .to = {1, 0.3f, 0.05f, 0}});
    flame->endSizeFactor = 0.3f;
    flame->shapeAngle = 8;
    ParticleSystem* smoke = ModelKit::Particles(root, "SmokeTrail", {0, 0, z - 0.05f}, {0, 180, 0});
    smoke->loop = true;
    smoke->duration = 1;
    smoke->rateOverTime = 45;
    ModelKit::SetPuff(*smoke, {.life = 1.4f, .speed = 0.6f, .size = 0.14f * scale, .from = {0.8f, 0.8f, 0.78f, 0.55f},
                               .to = {0.55f, 0.55f, 0.55f, 0}, .additive = false});
    smoke->endSizeFactor = 4;
    smoke->drag = 1;
    smoke->shapeAngle = 12;
    ModelKit::PointLight(root, "ExhaustLight", {0, 0, z - 0.2f}, {1, 0.55f, 0.2f}, 2.5f, 5 * scale);
}

// Flight and impact: launch sound, an explosion where it strikes, gone after `lifetime` seconds.
void Warhead(GameObject& root, int lifetime) {
    auto* audio = root.AddComponent<AudioSource>();
    // The source is given no clip and does not start by itself; the launch sound goes to the mover
    // instead.
    audio->playOnAwake = false;
    audio->spatialBlend = 1;
    audio->minDistance = 3;
    audio->maxDistance = 120;
    auto* mover = root.AddComponent<MissileMover>();
    mover->Lifetime = lifetime;
    // Takes the address of the library's object, not a copy, so missiles share one explosion and
    // must not alter it.
    mover->collisionEffect = &ModelLibrary::Explosion();
    mover->missileSound = SoundLibrary::Get("rocket_launch");
}

}  // namespace

void WeaponModels::BuildRocket(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        b.Tube({0, 0, 0}, 0.04f, 0.34f, Color::FromBytes(70, 80, 45), 12);
        b.Sphere({0, 0, 0.2f}, 0.042f, Color::FromBytes(60, 66, 40), {1, 1, 2.2f}, {}, 12);
        b.Tube({0, 0, 0.1f}, 0.041f, 0.03f, kWarnYellow, 12);
        b.Tube({0, 0, -0.19f}, 0.03f, 0.05f, kBlack, 10);
        // The fins are rolled by 45 degrees to form an X. Each box passes through the body: 0.16
        // across a body 0.08 thick leaves 0.04 showing on either side.
        for (int i = 0; i < 4; ++i)
            b.Box({0, 0, -0.15f}, {0.005f, 0.16f, 0.08f}, kBlack, {0, 0, 45.0f + 90.0f * i});
        return b.Build();
    }();
    Projectile(root, 0.06f, 0.5f, false);
    ModelKit::MeshChild(root, "Model", mesh);
    // The nozzle ends at -0.19 - 0.025 = -0.215, so the flame starts just behind it.
    Exhaust(root, -0.22f, 1);
    Warhead(root, 5);
}

void WeaponModels::BuildMissile(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        b.Tube({0, 0, 0}, 0.09f, 1.0f, Color::FromBytes(200, 204, 208), 16);
        b.Sphere({0, 0, 0.52f}, 0.092f, Color::FromBytes(210, 40, 40), {1, 1, 2.4f}, {}, 16);
        b.Tube({0, 0, 0.3f}, 0.092f, 0.05f, Color::FromBytes(40, 40, 44), 16);
        b.Tube({0, 0, -0.55f}, 0.06f, 0.12f, kBlack, 12);
        // Tail fins form a plus and the smaller front fins, turned by 45 degrees, an X between
        // them.
        for (int i = 0; i < 4; ++i) {
            b.Box({0, 0, -0.38f}, {0.01f, 0.34f, 0.2f}, Color::FromBytes(60, 62, 66), {0, 0, 90.0f * i});
            b.Box({0, 0, 0.15f}, {0.008f, 0.24f, 0.1f}, Color::FromBytes(60, 62, 66), {0, 0, 45 + 90.0f * i});
        }
        return b.Build();
    }();
    // Solid like the rocket, but larger, with an exhaust 2.2 times the size and 8 seconds of
    // flight instead of 5.
    Projectile(root, 0.12f, 1.3f, false);
    ModelKit::MeshChild(root, "Model", mesh);
    Exhaust(root, -0.62f, 2.2f);
    Warhead(root, 8);
}

void WeaponModels::BuildBullet(GameObject& root) {
    static const auto mesh = Mesh::Capsule(0.022f, 0.7f, 8);
    // A long trigger so a fast bullet still enters what lies between two physics steps.
    Projectile(root, 0.12f, 1.6f, true);
    // It reports only what it can hurt: never paired with the streets and walls it flies through.
    root.GetComponent<CapsuleCollider>()->triggerLayers = BulletScript::kHitLayers;
    // The capsule mesh stands along y, so a quarter turn about x lays it along the flight axis;
    // the other two tracers do the same.
    ModelKit::MeshChild(root, "Tracer", mesh, ModelKit::Glow({1, 0.9f, 0.45f, 1}), {}, {90, 0, 0});
    root.AddComponent<BulletScript>();
}

// Solid, so its collider can stay shorter and thinner than the trigger bullet's, close to the
// tracer itself. MoverBullet gets a limit of 3 seconds.
void WeaponModels::BuildGunBullet(GameObject& root) {
    static const auto mesh = Mesh::Capsule(0.03f, 0.8f, 8);
    Projectile(root, 0.06f, 0.9f, false);
    ModelKit::MeshChild(root, "Tracer", mesh, ModelKit::Glow({1, 0.8f, 0.35f, 1}), {}, {90, 0, 0});
    auto* mover = root.AddComponent<MoverBullet>();
    mover->Lifetime = 3;
}

// Attaches only body, collider and a red tracer; no script is added here, unlike for the other two
// tracers.
void WeaponModels::BuildEnemyBullet(GameObject& root) {
    static const auto mesh = Mesh::Capsule(0.026f, 0.6f, 8);
    Projectile(root, 0.07f, 0.9f, false);
    ModelKit::MeshChild(root, "Tracer", mesh, ModelKit::Glow({1, 0.25f, 0.15f, 1}), {}, {90, 0, 0});
}

}  // namespace nh
