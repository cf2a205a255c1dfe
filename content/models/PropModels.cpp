/*
 * Assembles pick-ups, mission props and cover on a root object supplied by the caller. Each
 * builder makes its meshes and clips in function-local statics on the first call and reuses them
 * afterwards, so editing one of them at run time would show on every copy. Child objects,
 * colliders, bodies and lights are added anew to each root. Clips find what they move by child
 * name, so the names given to MeshChild and to the clip keys must agree. No builder looks for
 * earlier work, so a second call on the same root adds a second set of children.
 */
#include "content/models/PropModels.hpp"

#include <cmath>
#include <memory>

#include "content/models/ModelKit.hpp"
#include "content/models/ShapeBuilder.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/GameLayers.hpp"

namespace nh {

namespace {

const Color kWood = Color::FromBytes(168, 122, 72);
const Color kWoodDark = Color::FromBytes(120, 84, 48);
const Color kSteel = Color::FromBytes(120, 126, 132);
const Color kDark = Color::FromBytes(34, 35, 38);
const Color kCash = Color::FromBytes(96, 176, 104);
const Color kGold = Color::FromBytes(255, 200, 50);

// Five keys a quarter of the cycle apart turn the target through 0, 90, 180, 270 and 360 degrees,
// so no step is wide enough to leave the direction of turn in doubt. The height alternates between
// 0.5 and 0.5 + bob, two bobs a turn: 2 s and 0.12 give 0.5, 0.62, 0.5, 0.62, 0.5 at 0, 0.5, 1,
// 1.5 and 2 s. The last pose matches the first, so repeating it shows no jump.
std::shared_ptr<AnimationClip> SpinClip(const char* target, float seconds, float bob) {
    auto clip = std::make_shared<AnimationClip>("Spin", seconds, true);
    // Linear blending holds the turn at one speed; easing at the keys would make it falter several
    // times a cycle.
    clip->interpolation = KeyInterpolation::Linear;
    for (int i = 0; i <= 4; ++i) {
        float t = seconds * i / 4;
        clip->AddEulerKey(target, t, {0, 90.0f * i, 0});
        // The keys set the whole local position, so 0.5 has to agree with the height at which the
        // builders place the model.
        clip->AddPositionKey(target, t, {0, 0.5f + ((i % 2) ? bob : 0.0f), 0});
    }
    return clip;
}

Rigidbody* Body(GameObject& go, float mass, bool kinematic) {
    auto* rb = go.AddComponent<Rigidbody>();
    rb->mass = mass;
    // A kinematic body ignores forces and stays where it is put until the flag is cleared.
    rb->isKinematic = kinematic;
    rb->angularDrag = 0.5f;
    return rb;
}

BoxCollider* Box(GameObject& go, const Vector3& center, const Vector3& size, bool trigger = false) {
    auto* c = go.AddComponent<BoxCollider>();
    c->center = center;
    c->size = size;
    c->isTrigger = trigger;
    return c;
}

// A flat ring of `segments` boxes on the ground.
void Ring(ShapeBuilder& b, float radius, float width, float height, const Color& color, int segments = 40) {
    // Each box spans its share of the circumference plus 8 percent, so neighbours overlap on the
    // centre line and the wedge-shaped gaps at the outer edge close or stay slight. Radius 0.5
    // with 28 segments gives 0.112 * 1.08, about 0.121.
    float seg = 2 * Mathf::PI * radius / segments * 1.08f;
    for (int i = 0; i < segments; ++i) {
        float a = 360.0f * i / segments;
        float r = a * Mathf::Deg2Rad;
        // The yaw equals the angle of the position, which points the box's z side, the ring's
        // width, away from the centre and lays its x side along the circle. Lifting by half the
        // height rests the ring on y = 0.
        b.Box({std::sin(r) * radius, height * 0.5f, std::cos(r) * radius}, {seg, height, width}, color, {0, a, 0});
    }
}

}  // namespace

void PropModels::BuildCashPickup(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        // The bundles are 0.08 high and rise by 0.08, so they touch without overlapping; the third
        // sits at y 0.21, turned 16 degrees and shaded to 0.88.
        for (int i = 0; i < 3; ++i)
            b.Box({0.03f * i, 0.05f + i * 0.08f, -0.015f * i}, {0.55f, 0.08f, 0.26f}, kCash * (1 - 0.06f * i), {0, 8.0f * i, 0});
        b.Box({0.06f, 0.13f, -0.03f}, {0.1f, 0.25f, 0.27f}, Color::FromBytes(240, 235, 215), {0, 8, 0});  // paper band
        // Narrower than the paper band but 0.01 taller and 0.005 deeper, so its faces lie outside
        // the band's instead of flickering against them.
        b.Box({0.06f, 0.13f, -0.03f}, {0.04f, 0.26f, 0.275f}, kGold, {0, 8, 0});
        // Being part of the model's mesh, this ring spins and bobs with the notes.
        Ring(b, 0.5f, 0.06f, 0.03f, kGold, 28);
        return b.Build();
    }();
    static const auto clip = SpinClip("Model", 2.0f, 0.12f);
    root.tag = "CashPick";
    // The trigger sits on the root, which the clip does not move, so the reach of the pick-up
    // stays put while the model bobs. It covers heights from -0.2 to 1.2.
    auto* trigger = root.AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.7f;
    trigger->center = {0, 0.5f, 0};
    GameObject* model = ModelKit::MeshChild(root, "Model", mesh, ModelKit::Glow(Color::white()), {0, 0.5f, 0});
    (void)model;
    ModelKit::PointLight(root, "Glow", {0, 0.7f, 0}, {0.5f, 1, 0.5f}, 1.2f, 3);
    root.AddComponent<Animation>(clip);
}

void PropModels::BuildBriefcase(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        // The case is modelled around the origin so that it spins about its own middle; the lift
        // to 0.5 comes from the child's position and the clip.
        b.Box({0, 0, 0}, {0.46f, 0.34f, 0.11f}, Color::FromBytes(30, 28, 30));
        b.Box({0, 0, 0}, {0.47f, 0.02f, 0.115f}, Color::FromBytes(200, 200, 206));  // seam
        // The four sign pairs put a guard on each corner. They reach 0.235 and 0.175, just beyond
        // the case's half sizes of 0.23 and 0.17, so they wrap its edges.
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sy = -1; sy <= 1; sy += 2)
                b.Box({sx * 0.215f, sy * 0.155f, 0}, {0.04f, 0.04f, 0.12f}, Color::FromBytes(200, 200, 206));
        b.Box({-0.12f, 0.12f, 0}, {0.05f, 0.04f, 0.12f}, kGold);  // clasps
        b.Box({0.12f, 0.12f, 0}, {0.05f, 0.04f, 0.12f}, kGold);
        b.Box({0, 0.205f, 0}, {0.16f, 0.025f, 0.03f}, kDark);  // handle
        b.Box({-0.07f, 0.19f, 0}, {0.025f, 0.04f, 0.03f}, kDark);
        b.Box({0.07f, 0.19f, 0}, {0.025f, 0.04f, 0.03f}, kDark);
        return b.Build();
    }();
    static const auto halo = [] {
        ShapeBuilder b;
        Ring(b, 0.55f, 0.05f, 0.015f, Color::FromBytes(60, 220, 255));
        return b.Build();
    }();
    static const auto clip = SpinClip("Model", 3.0f, 0.08f);
    root.tag = "BarefcasePick";
    Box(root, {0, 0.5f, 0}, {1.2f, 1.2f, 1.2f}, true);
    ModelKit::MeshChild(root, "Model", mesh, nullptr, {0, 0.5f, 0});
    // The halo is a child of its own that the clip does not name, so it lies still while the case
    // turns above it. The 0.02 lift keeps it clear of ground at the root's height.
    ModelKit::MeshChild(root, "Halo", halo, ModelKit::Glow(Color::white()), {0, 0.02f, 0});
    ModelKit::PointLight(root, "Glow", {0, 0.8f, 0}, {0.4f, 0.85f, 1}, 1.2f, 3);
    root.AddComponent<Animation>(clip);
}

void PropModels::BuildTntCrate(GameObject& root) {
    static const auto pallet = [] {
        ShapeBuilder b;
        b.Box({0, 0.04f, 0}, {0.9f, 0.08f, 0.7f}, kWoodDark);
        for (int i = -1; i <= 1; ++i) b.Box({i * 0.38f, 0.1f, 0}, {0.1f, 0.04f, 0.72f}, kWood);
        return b.Build();
    }();
    // Panel and markings are stacked outward: the wood ends at z 0.025, the red stripe at 0.033
    // and the label at 0.038. Each layer must stay in front of the last to be seen.
    static const auto sideLong = [] {
        ShapeBuilder b;
        b.Box({}, {0.9f, 0.42f, 0.05f}, kWood);
        b.Box({0, 0.08f, 0.028f}, {0.9f, 0.12f, 0.01f}, Color::FromBytes(200, 30, 30));
        b.Box({0, 0.08f, 0.033f}, {0.3f, 0.06f, 0.01f}, Color::FromBytes(250, 240, 220));
        b.Box({0, -0.16f, 0.03f}, {0.9f, 0.04f, 0.01f}, kWoodDark);
        return b.Build();
    }();
    static const auto sideShort = [] {
        ShapeBuilder b;
        b.Box({}, {0.05f, 0.42f, 0.6f}, kWood);
        b.Box({0.028f, 0.08f, 0}, {0.01f, 0.12f, 0.6f}, Color::FromBytes(200, 30, 30));
        return b.Build();
    }();
    static const auto dynamite = [] {
        ShapeBuilder b;
        for (int i = 0; i < 6; ++i) {
            // The remainder picks one of three columns and the integer division one of two rows:
            // stick 4 gets x = 0 and z = 0.0375. A float division in i / 3 would slant the rows.
            float x = (i % 3 - 1) * 0.075f, z = (i / 3 - 0.5f) * 0.075f;
            b.Cylinder({x, 0, z}, 0.035f, 0.44f, Color::FromBytes(196, 30, 24));
            b.Cylinder({x, 0.23f, z}, 0.006f, 0.05f, Color::FromBytes(230, 230, 220));  // fuse
        }
        b.Box({0, 0.05f, 0}, {0.25f, 0.04f, 0.17f}, kDark);  // tape
        b.Box({0, -0.08f, 0}, {0.25f, 0.04f, 0.17f}, kDark);
        return b.Build();
    }();
    static const auto timer = [] {
        ShapeBuilder b;
        b.Box({}, {0.2f, 0.12f, 0.06f}, kDark);
        b.Box({0, 0.01f, 0.031f}, {0.15f, 0.05f, 0.005f}, Color::FromBytes(255, 30, 30));
        return b.Build();
    }();

    root.tag = "Enemy";
    Box(root, {0, 0.32f, 0}, {0.95f, 0.64f, 0.75f});
    // The pallet is drawn on the root itself, so it stays behind when the loose parts fly off.
    ModelKit::Draw(root, pallet);
    // The bomb throws every piece with an impulse of several thousand: pieces of crate weight
    // would leave at kilometres a second, pass through walls and fling whatever they struck out
    // of the city. This weight throws them at street speeds (about 20 m/s).
    constexpr float kPieceMass = 300;
    // Each row describes one loose part. The size is the collider's and repeats the main
    // dimensions of the mesh, so the two have to change together. The sides sit at y 0.33, which
    // puts their lower edge at 0.33 - 0.21 = 0.12, the top of the pallet slats. With a mass of
    // 300, an impulse of 6000 gives 6000 / 300 = 20 m/s.
    struct PartDef {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vector3 pos;
        Vector3 size;
        float mass;
        bool glow;
    } defs[] = {
        {"SideFront", sideLong, {0, 0.33f, 0.33f}, {0.9f, 0.42f, 0.05f}, kPieceMass, false},
        {"SideBack", sideLong, {0, 0.33f, -0.33f}, {0.9f, 0.42f, 0.05f}, kPieceMass, false},
        {"SideLeft", sideShort, {-0.43f, 0.33f, 0}, {0.05f, 0.42f, 0.6f}, kPieceMass, false},
        {"SideRight", sideShort, {0.43f, 0.33f, 0}, {0.05f, 0.42f, 0.6f}, kPieceMass, false},
        {"Dynamite", dynamite, {-0.12f, 0.42f, 0}, {0.25f, 0.44f, 0.17f}, kPieceMass, false},
        {"Dynamite2", dynamite, {0.17f, 0.42f, 0.02f}, {0.25f, 0.44f, 0.17f}, kPieceMass, false},
        {"Timer", timer, {0.02f, 0.6f, 0.1f}, {0.2f, 0.12f, 0.06f}, kPieceMass, true},
    };
    for (const PartDef& d : defs) {
        GameObject* part = ModelKit::MeshChild(root, d.name, d.mesh, nullptr, d.pos);
        // A tag belongs to one object and does not pass down from the root, so each part needs its
        // own.
        part->tag = "Enemy";
        Box(*part, {}, d.size);
        // Starting kinematic holds the stack together: the parts overlap the root's box, and
        // dynamic bodies would be pushed out of it at once.
        Body(*part, d.mass, true);
    }
    ModelKit::PointLight(root, "TimerGlow", {0.02f, 0.7f, 0.25f}, {1, 0.15f, 0.1f}, 1.0f, 2);
}

void PropModels::BuildAirStrikeMarker(GameObject& root) {
    static const auto ring = [] {
        ShapeBuilder b;
        Ring(b, 4.0f, 0.25f, 0.04f, Color::FromBytes(255, 40, 30), 48);
        Ring(b, 3.4f, 0.08f, 0.03f, Color::FromBytes(255, 160, 40), 40);
        return b.Build();
    }();
    static const auto cross = [] {
        ShapeBuilder b;
        // Four bars point outward a quarter turn apart, with the angle in radians for the position
        // and in degrees for the yaw. Each runs from 1.6 - 0.9 = 0.7 to 2.5 from the centre,
        // leaving the middle to the small ring.
        for (int i = 0; i < 4; ++i) {
            float a = Mathf::PI * 0.5f * i;
            b.Box({std::sin(a) * 1.6f, 0.03f, std::cos(a) * 1.6f}, {0.18f, 0.04f, 1.8f}, Color::FromBytes(255, 60, 40),
                  {0, 90.0f * i, 0});
        }
        Ring(b, 0.45f, 0.1f, 0.05f, Color::FromBytes(255, 220, 80), 20);
        return b.Build();
    }();
    static const auto disc = [] {
        auto m = Mesh::Cylinder(4.0f, 0.01f, 40, Color{1, 0.1f, 0.05f, 0.25f});
        return m;
    }();
    static const auto beam = Mesh::Cylinder(0.25f, 40, 12, Color{1, 0.3f, 0.2f, 0.35f});
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>("Warning", 0.6f, true);
        c->interpolation = KeyInterpolation::Linear;
        // The outer ring shrinks from radius 4 to 3.4 at half time and is back at full size by 0.6
        // s, so the cycle closes.
        c->AddScaleKey("Ring", 0, {1, 1, 1}).AddScaleKey("Ring", 0.3f, {0.85f, 1, 0.85f}).AddScaleKey("Ring", 0.6f, {1, 1, 1});
        // A quarter turn is enough for endless rotation: the cross looks the same every 90
        // degrees, so the jump from 90 back to 0 cannot be seen.
        c->AddEulerKey("Crosshair", 0, {0, 0, 0}).AddEulerKey("Crosshair", 0.3f, {0, 45, 0}).AddEulerKey("Crosshair", 0.6f, {0, 90, 0});
        // Only x and z swell, so the beam thickens from radius 0.25 to 0.45 while its height stays
        // the same.
        c->AddScaleKey("Beam", 0, {1, 1, 1}).AddScaleKey("Beam", 0.3f, {1.8f, 1, 1.8f}).AddScaleKey("Beam", 0.6f, {1, 1, 1});
        return c;
    }();
    ModelKit::MeshChild(root, "Ring", ring, ModelKit::Glow(Color::white()), {0, 0.02f, 0});
    ModelKit::MeshChild(root, "Crosshair", cross, ModelKit::Glow(Color::white()), {0, 0.02f, 0});
    // No key names the zone, so the full radius of 4 stays marked while the ring pulses. The disc
    // and the beam have vertex alpha below one and pass true to Glow, unlike the solid ring and
    // cross.
    ModelKit::MeshChild(root, "Zone", disc, ModelKit::Glow(Color::white(), true), {0, 0.03f, 0});
    // The cylinder is 40 high and centred on its origin, so a lift of 20 stands its foot on the
    // ground.
    ModelKit::MeshChild(root, "Beam", beam, ModelKit::Glow(Color::white(), true), {0, 20, 0});
    ModelKit::PointLight(root, "WarningLight", {0, 1.5f, 0}, {1, 0.2f, 0.1f}, 3, 9);
    root.AddComponent<Animation>(clip);
}

void PropModels::BuildParachute(GameObject& root) {
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>();
        // Gores of alternating colour from the crown down to the skirt.
        const int gores = 16, rings = 6;
        // Here top is the height of the skirt; the crown lies above it at top + height = 5.5.
        const float radius = 2.4f, height = 1.3f, top = 4.2f;
        const Color a = Color::FromBytes(235, 90, 30), b = Color::FromBytes(245, 240, 230);
        // Maps a gore edge and a ring to a point on a flattened dome. Radius and height are both
        // rescaled so that the arc of 1.25 radians ends at the skirt: ring 0 gives radius 0 at
        // height 5.5, ring 3 about 1.48 at 5.14, ring 6 gives 2.4 at 4.2. Passing g = gores comes
        // round to edge 0, which closes the canopy.
        auto point = [&](int g, int r) {
            float phi = 2 * Mathf::PI * g / gores;
            float t = float(r) / rings;  // 0 crown, 1 skirt
            float polar = t * 1.25f;
            float rad = std::sin(polar) / std::sin(1.25f) * radius;
            float y = top + height * (std::cos(polar) - std::cos(1.25f)) / (1 - std::cos(1.25f));
            return Vector3{std::cos(phi) * rad, y, std::sin(phi) * rad};
        };
        for (int g = 0; g < gores; ++g)
            for (int r = 0; r < rings; ++r) {
                Vector3 p0 = point(g, r), p1 = point(g + 1, r), p2 = point(g + 1, r + 1), p3 = point(g, r + 1);
                Vector3 n = Vector3::Cross(p1 - p0, p2 - p0).normalized();
                // The reference point at height 2.9 on the axis lies inside the dome, so a normal
                // that leans towards it faces inward and is turned round.
                if (Vector3::Dot(n, (p0 + p2) * 0.5f - Vector3{0, top - height, 0}) < 0) n = n * -1.0f;
                Color c = g % 2 ? a : b;
                // Every panel gets four vertices of its own, so colours and normals do not blend
                // across the seams.
                uint32_t base = uint32_t(m->vertices.size());
                for (const Vector3& p : {p0, p1, p2, p3}) {
                    m->vertices.push_back(p);
                    m->normals.push_back(n);
                    m->colors.push_back(c);
                }
                // The cross product before any flip shows which way the corners run; where it
                // opposes the outward normal, both triangles are listed in reverse.
                Vector3 cr = Vector3::Cross(p1 - p0, p2 - p0);
                if (Vector3::Dot(cr, n) >= 0) m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                else m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            }
        ShapeBuilder lines;
        lines.Add(m, {});
        // Every second gore edge carries a line, eight in all. A cylinder stands along y around
        // its centre, so it is placed halfway between the origin and the rim and turned from up
        // towards the rim. Its length is the root of 2.4 squared plus 4.2 squared, about 4.84.
        for (int g = 0; g < gores; g += 2) {
            Vector3 rim = point(g, rings);
            Vector3 mid = rim * 0.5f;
            float len = rim.magnitude();
            Quaternion q = Quaternion::FromToRotation(Vector3::up(), rim.normalized());
            lines.Cylinder(mid, 0.008f, len, Color::FromBytes(40, 40, 40), q.eulerAngles(), 4);
        }
        lines.Box({0, 0.05f, 0}, {0.3f, 0.1f, 0.06f}, Color::FromBytes(40, 40, 40));  // harness
        return lines.Build();
    }();
    auto mat = ModelKit::Surface();
    // The cloth is a single sheet wound outward, so without this it would vanish when seen from
    // below.
    mat->doubleSided = true;
    ModelKit::MeshChild(root, "Canopy", mesh, mat);
}

void PropModels::BuildConcreteBarrier(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        // The points are (z, height) pairs: a foot 0.6 wide narrows to 0.16 at height 0.82.
        b.Profile({{-0.3f, 0}, {-0.3f, 0.08f}, {-0.12f, 0.3f}, {-0.08f, 0.82f}, {0.08f, 0.82f}, {0.12f, 0.3f}, {0.3f, 0.08f}, {0.3f, 0}},
                  2.4f, Color::FromBytes(176, 174, 168));
        for (int i = -1; i <= 1; i += 2)
            b.Box({i * 0.7f, 0.55f, 0}, {0.5f, 0.08f, 0.2f}, Color::FromBytes(240, 130, 20));
        return b.Build();
    }();
    // The profile is the barrier's cross-section, run out along x.
    root.layer = GameLayers::Concrete;
    // The root carries the collider and the child the mesh, and a layer is set per object, so both
    // get it.
    ModelKit::MeshChild(root, "Model", mesh)->layer = GameLayers::Concrete;
    // A plain box stands in for the sloping sides. There is no rigid body, so impacts do not push
    // the barrier.
    Box(root, {0, 0.41f, 0}, {2.4f, 0.82f, 0.5f});
}

void PropModels::BuildSandbags(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        const Color sack = Color::FromBytes(170, 150, 110);
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 4 - (row == 2 ? 1 : 0); ++i) {
                // Odd rows shift by half a bag, as in brickwork: row 0 starts at x -0.84 and row 1
                // at -0.56. The top row leaves out its last bag.
                float x = (i - 1.5f + (row % 2) * 0.5f) * 0.56f;
                // Tones cycle through 0.9, 0.95 and 1.0, so neighbouring bags in a row differ.
                Color c = sack * (0.9f + 0.1f * float((i + row) % 3) / 2);
                // A bag is 2 * 0.3 * 0.55 = 0.33 high but rows rise by only 0.24, so the rows
                // press into each other without gaps.
                b.Sphere({x, 0.15f + row * 0.24f, (row % 2) * 0.03f}, 0.3f, c, {1.0f, 0.55f, 0.7f});
            }
        return b.Build();
    }();
    root.layer = GameLayers::Dirt;
    ModelKit::MeshChild(root, "Model", mesh)->layer = GameLayers::Dirt;
    Box(root, {0, 0.35f, 0}, {2.2f, 0.7f, 0.45f});
}

void PropModels::BuildOilBarrel(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        const Color paint = Color::FromBytes(30, 110, 190);
        b.Cylinder({0, 0.45f, 0}, 0.3f, 0.9f, paint, {}, 18);
        for (float y : {0.03f, 0.3f, 0.6f, 0.87f}) b.Cylinder({0, y, 0}, 0.31f, 0.035f, paint * 0.75f, {}, 18);
        b.Cylinder({0.12f, 0.905f, 0.05f}, 0.04f, 0.02f, kDark, {}, 8);
        b.Box({0, 0.45f, 0.305f}, {0.22f, 0.2f, 0.01f}, Color::FromBytes(250, 200, 30));  // hazard label
        return b.Build();
    }();
    root.layer = GameLayers::Metal;
    ModelKit::MeshChild(root, "Model", mesh)->layer = GameLayers::Metal;
    // The capsule repeats the centre, radius and height of the painted cylinder, so they must
    // change together.
    auto* c = root.AddComponent<CapsuleCollider>();
    c->center = {0, 0.45f, 0};
    c->radius = 0.3f;
    c->height = 0.9f;
    Body(root, 60, false);
}

void PropModels::BuildWoodCrate(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        b.Box({0, 0.5f, 0}, {0.96f, 0.96f, 0.96f}, kWood);
        // Frame boards and a diagonal brace on every side.
        for (int axis = 0; axis < 4; ++axis) {
            float yaw = 90.0f * axis;
            float r = yaw * Mathf::Deg2Rad;
            Vector3 n{std::sin(r) * 0.49f, 0, std::cos(r) * 0.49f};
            b.Box(n + Vector3{0, 0.06f, 0}, {1.0f, 0.12f, 0.03f}, kWoodDark, {0, yaw, 0});
            b.Box(n + Vector3{0, 0.94f, 0}, {1.0f, 0.12f, 0.03f}, kWoodDark, {0, yaw, 0});
            // The roll of 45 degrees tilts the board within the plane of its side. At 1.2 long it
            // spans about 0.93 across, inside the frame's width of 1.0.
            b.Box(n + Vector3{0, 0.5f, 0}, {1.2f, 0.11f, 0.03f}, kWoodDark, {0, yaw, 45});
        }
        b.Box({0, 0.995f, 0}, {0.9f, 0.01f, 0.12f}, kWoodDark);
        return b.Build();
    }();
    root.layer = GameLayers::Wood;
    ModelKit::MeshChild(root, "Model", mesh)->layer = GameLayers::Wood;
    Box(root, {0, 0.5f, 0}, {1, 1, 1});
    Body(root, 30, false);
}

void PropModels::BuildMetalCrate(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        const Color green = Color::FromBytes(70, 84, 56);
        b.Box({0, 0.35f, 0}, {1.2f, 0.7f, 0.7f}, green);
        b.Box({0, 0.71f, 0}, {1.22f, 0.04f, 0.72f}, green * 0.85f);
        for (int i = -1; i <= 1; i += 2) {
            b.Box({i * 0.4f, 0.35f, 0}, {0.06f, 0.72f, 0.72f}, kSteel);  // bands
            b.Box({i * 0.62f, 0.45f, 0}, {0.03f, 0.06f, 0.3f}, kDark);   // handles
        }
        b.Box({0, 0.4f, 0.351f}, {0.3f, 0.14f, 0.01f}, Color::FromBytes(230, 200, 40));  // stencil plate
        return b.Build();
    }();
    root.layer = GameLayers::Metal;
    ModelKit::MeshChild(root, "Model", mesh)->layer = GameLayers::Metal;
    // The box takes the lid's width of 1.22; the handles reach 0.635 from the centre and stick out
    // of it slightly.
    Box(root, {0, 0.36f, 0}, {1.22f, 0.72f, 0.72f});
    Body(root, 45, false);
}

void PropModels::BuildShippingContainer(GameObject& root) {
    static const auto mesh = [] {
        ShapeBuilder b;
        const Color paint = Color::FromBytes(210, 96, 36);
        // The collider at the end repeats these sizes as literals, so a change here has to be made
        // there too.
        const float l = 6.0f, w = 2.4f, h = 2.6f;
        b.Box({0, h * 0.5f, 0}, {w, h, l}, paint);
        // Corrugation ribs on the long sides, corner posts, door bars.
        for (int i = 0; i < 24; ++i) {
            // 24 ribs have 23 gaps between them, hence the divisor: they run from -2.8 to 2.8 in
            // steps of about 0.243.
            float z = -l * 0.5f + 0.2f + i * (l - 0.4f) / 23;
            b.Box({-w * 0.5f - 0.02f, h * 0.5f, z}, {0.04f, h - 0.2f, 0.08f}, paint * 0.85f);
            b.Box({w * 0.5f + 0.02f, h * 0.5f, z}, {0.04f, h - 0.2f, 0.08f}, paint * 0.85f);
        }
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sz = -1; sz <= 1; sz += 2) b.Box({sx * (w * 0.5f - 0.05f), h * 0.5f, sz * (l * 0.5f - 0.05f)}, {0.14f, h + 0.02f, 0.14f}, paint * 0.7f);
        for (int i = 0; i < 4; ++i) b.Box({-0.9f + i * 0.6f, h * 0.5f, l * 0.5f + 0.03f}, {0.05f, h - 0.3f, 0.05f}, kSteel);
        b.Box({0, h * 0.5f, l * 0.5f + 0.01f}, {0.03f, h - 0.2f, 0.02f}, kDark);
        // A centre at 1.25 puts the panel just outside the ribs, which end at 1.24.
        b.Box({-w * 0.5f - 0.05f, h * 0.75f, 0}, {0.01f, 0.5f, 2.4f}, Color::FromBytes(240, 240, 236));  // company panel
        b.Box({w * 0.5f + 0.05f, h * 0.75f, 0}, {0.01f, 0.5f, 2.4f}, Color::FromBytes(240, 240, 236));
        return b.Build();
    }();
    root.layer = GameLayers::Metal;
    ModelKit::MeshChild(root, "Model", mesh)->layer = GameLayers::Metal;
    Box(root, {0, 1.3f, 0}, {2.4f, 2.6f, 6.0f});
}

}  // namespace nh
