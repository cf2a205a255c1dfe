/*
 * Assembles drivable vehicles under a given root object: meshes, lamps, wheels, colliders, sounds
 * and weapon points. The cars share one path: a tuning and a style become a lofted shell, fittings
 * and extras are merged onto it, and the rigging step adds wheels, controller, sound and
 * destruction. The bike, helicopter and tank are put together by their own builders. A parts
 * component on the root gathers the references that other code drives. Each builder sets the
 * root's layer first, because the destruction step reads it. Many meshes live in statics shared by
 * every copy, so they must not be edited in place.
 */
#include "content/models/VehicleModels.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "content/models/CarBody.hpp"
#include "content/models/HumanFigure.hpp"
#include "content/models/HeadlightBeam.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/ShapeBuilder.hpp"
#include "content/models/VehicleParts.hpp"
#include "content/models/VehicleTunings.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/player/FireChecker.hpp"
#include "game/player/Gun.hpp"
#include "game/vehicles/TCS_LightsSiren.hpp"
#include "packages/driving/BikeController.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/VehicleRig.hpp"

namespace nh {

namespace {

// Plain colours. Where a mesh is drawn by the paint surface, the vertex alpha also picks the
// finish, so the car fittings pass these through CarBody::Paint, Trim or Glass first.
const Color kTyre = Color::FromBytes(26, 26, 28);
const Color kRim = Color::FromBytes(180, 184, 190);
const Color kDark = Color::FromBytes(34, 35, 38);
const Color kChrome = Color::FromBytes(200, 204, 210);
const Color kGlass = Color::FromBytes(28, 40, 58);
const Color kHeadLamp = Color::FromBytes(255, 250, 225);
const Color kTailLamp = Color::FromBytes(235, 30, 30);
const Color kIndicator = Color::FromBytes(255, 150, 20);
// Matte rubber and plastic on a car body (the paint shader reads it from the vertex alpha).
const Color kTrim = CarBody::Trim(kDark);

// Tyre, rim and spokes about the x axis.
std::shared_ptr<Mesh> WheelMesh(float radius, float width, const Color& rim) {
    // Wheels of the same size and rim colour share one mesh for the life of the program. Sizes are
    // cut to whole millimetres for the key, so two wheels less than a millimetre apart may get the
    // same mesh, whichever was built first.
    static std::map<std::tuple<int, int, uint32_t>, std::shared_ptr<Mesh>> cache;
    auto key = std::make_tuple(int(radius * 1000), int(width * 1000), rim.ToRGBA8());
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    ShapeBuilder b;
    // Cylinders stand along y, so the 90 degree roll lays them on the x axle. Each smaller disc is
    // also a little wider (1.04, 1.08, then 1.16 times the width), so it shows on both faces of
    // the wheel instead of being buried in the tyre.
    b.Cylinder({}, radius, width, kTyre, {0, 0, 90}, 20);
    b.Cylinder({}, radius * 0.86f, width * 1.04f, Color::FromBytes(44, 44, 46), {0, 0, 90}, 20);  // sidewall
    b.Cylinder({}, radius * 0.62f, width * 1.08f, rim, {0, 0, 90}, 16);
    // Each bar runs through the centre, so five bars 72 degrees apart read as ten spokes 36
    // degrees apart. A bar is 1.1 radii long and reaches 0.55 of the radius each way, inside the
    // rim's 0.62.
    for (int i = 0; i < 5; ++i)
        b.Box({}, {width * 1.12f, radius * 1.1f, radius * 0.12f}, rim * 0.85f, {72.0f * i, 0, 0});
    b.Cylinder({}, radius * 0.16f, width * 1.16f, kDark, {0, 0, 90}, 10);
    return cache[key] = b.Build();
}

// The glasshouse in the side profile: (z, y) of rear base, rear top, front top, front base.
struct Cabin {
    // Shell takes the four points in this order as the roof line when a style gives no `roof`, and
    // the styles below keep z from falling along it. The x of each Vector2 is z in the car's
    // space, which is why the code reads `.x` for lengthwise places.
    Vector2 rearBase, rearTop, frontTop, frontBase;
};

// What sets one car's looks apart from another's; the tuning supplies size, track, wheelbase and
// wheel radius. A style only has to fill in `top`, `cabin` and `paint`, since the rest has
// defaults or is worked out in Shell.
struct CarStyle {
    std::vector<Vector2> top;  // (z, y) from the rear bottom corner over the top to the front bottom corner
    Cabin cabin;
    // With 2, the side glass is split by a pillar, a third door seam is cut and a second handle is
    // added on each side; with 1 there is a single pane and a single handle. Glass and seams given
    // outright override this.
    int sidePanes = 2;
    float lampY = 0.7f;
    float tailY = 0.75f;
    Color paint;
    // The shell's rounding (see CarBodyShape).
    float tumblehome = 0.14f, shoulder = 0.08f, cornerPlan = 0.36f, bulge = 0.03f, crown = 0.03f, endRound = 0.18f;
    bool trimArches = false;
    float archGap = 0.07f;  // between tyre and arch
    // Left empty, these follow from the cabin.
    std::vector<Vector2> roof;
    // Each pair is a stretch of z, rear end first. `topGlass` holds the rear window and the
    // windscreen, or the windscreen alone as on the van.
    std::vector<std::pair<float, float>> sideGlass, topGlass;
    std::vector<float> doorSeams;
    // Bumpers in the paint instead of black.
    bool paintedBumpers = false;
};

// The lofted shell of a car with this tuning's wheels and this style's lines.
CarBody Shell(const CarTuning& t, const CarStyle& s) {
    // Turns the tuning and style into the loft's input and fills the lists the style left empty.
    // Wheel places, width and track come from the tuning, the same numbers RigCar uses, so the
    // arches line up with the wheels.
    CarBodyShape b;
    // The style's outline runs down the nose and the tail; the shell wants the line over the top.
    b.belt.assign(s.top.begin() + 1, s.top.end() - 1);
    const Cabin& c = s.cabin;
    b.roof = s.roof.empty() ? std::vector<Vector2>{c.rearBase, c.rearTop, c.frontTop, c.frontBase} : s.roof;
    // The same 0.9 of the wheel radius is the bottom corner height in the styles and the base for
    // the bumpers in Fittings; change all of them together.
    b.sill = t.wheelRadius * 0.9f;
    b.width = t.bodySize.x;
    b.tumblehome = s.tumblehome;
    b.shoulder = s.shoulder;
    b.cornerPlan = s.cornerPlan;
    b.bulge = s.bulge;
    b.crown = s.crown;
    b.endRound = s.endRound;
    b.wheelZ = {t.wheelBase * 0.5f, -t.wheelBase * 0.5f};
    b.wheelY = b.wheelRadius = t.wheelRadius;
    b.trackWidth = t.trackWidth;
    b.trimArches = s.trimArches;
    b.archGap = s.archGap;
    b.paint = s.paint;
    b.glass = kGlass;
    b.trim = kDark;
    // The side glass spans from the middle of the rear pillar's slope to the middle of the
    // windscreen's. For the saloon, with hz half the body length, rearMid is -hz + 1.225 and
    // frontMid is hz - 1.615, so g0 is -hz + 1.325, g1 is hz - 1.635 and the split falls at -0.155
    // whatever the length.
    const float rearMid = (c.rearBase.x + c.rearTop.x) * 0.5f, frontMid = (c.frontTop.x + c.frontBase.x) * 0.5f;
    const float g0 = rearMid + 0.1f, g1 = frontMid - 0.02f, split = (g0 + g1) * 0.5f;
    b.sideGlass = s.sideGlass;
    if (b.sideGlass.empty()) {
        // The 0.05 on each side of the split leaves a pillar 0.1 wide between the panes; on the
        // saloon it runs from -0.205 to -0.105.
        if (s.sidePanes > 1) b.sideGlass = {{g0, split - 0.05f}, {split + 0.05f, g1}};
        else b.sideGlass = {{g0, g1}};
    }
    b.topGlass = s.topGlass;
    // Both windows are drawn in from the pillars' ends, 0.08 at the base and 0.03 at the roof, so
    // a painted frame is left around the glass.
    if (b.topGlass.empty()) b.topGlass = {{c.rearBase.x + 0.08f, c.rearTop.x - 0.03f}, {c.frontTop.x + 0.03f, c.frontBase.x - 0.08f}};
    b.doorSeams = s.doorSeams;
    if (b.doorSeams.empty()) {
        // Front edge of the front door, then the rear edge just behind the glass, then the line
        // between two doors if there are two panes. On the saloon these are hz - 1.3, -hz + 1.305
        // and -0.155.
        b.doorSeams = {c.frontBase.x - 0.02f, g0 - 0.02f};
        if (s.sidePanes > 1) b.doorSeams.push_back(split);
    }
    return CarBody(b);
}

// Bumpers, grille, mirrors and plates on the shell.
void Fittings(ShapeBuilder& b, const CarBody& body, const CarTuning& t, const CarStyle& s) {
    // Every piece is placed by asking the finished shell where its surface is, so the fittings
    // follow a change of style. The body must therefore be lofted from the same tuning and style
    // that are passed here.
    const float w = t.bodySize.x, sill = t.wheelRadius * 0.9f;
    const Color bumper = s.paintedBumpers ? CarBody::Paint(s.paint * 0.94f) : kTrim;
    for (int front = 0; front < 2; ++front) {
        // The bumper's axis lies 0.045 inside the end of the body and its radius is 0.075, so it
        // stands out by 0.03. The sign flips between nose and tail because inward is backward at
        // one and forward at the other.
        const float z = body.EndAt(0, front) + (front ? -0.045f : 0.045f);
        const float len = w - 2 * s.cornerPlan * 0.7f;
        b.Capsule({0, sill + 0.13f, z}, 0.075f, len, bumper, {0, 0, 90}, 8);
        // The plate stands on the bumper, ahead of the grille.
        b.Box({0, sill + 0.2f, body.EndAt(0, front) + (front ? 0.03f : -0.03f)}, {0.44f, 0.11f, 0.012f},
              CarBody::Trim(Color::FromBytes(236, 236, 226)));
    }
    // Grille between the head lamps, with a bright bar.
    const float nose = body.EndAt(0, true), grilleY = std::min(s.lampY - 0.02f, body.BeltAt(nose) - 0.07f);
    // The grille is 0.03 deep around a centre 0.004 ahead of the nose, so its face stands 0.019
    // out; the bar's face below reaches 0.022 and so stays in front of it. The height was capped
    // at 0.07 under the belt to keep the grille off the bonnet on low noses.
    b.Box({0, grilleY, nose + 0.004f}, {w * 0.36f, 0.09f, 0.03f}, kTrim);
    b.Box({0, grilleY + 0.035f, nose + 0.012f}, {w * 0.34f, 0.016f, 0.02f}, CarBody::Paint(kChrome));
    // Mirrors on short stalks at the foot of the windscreen pillars.
    const float mz = s.cabin.frontBase.x - 0.12f, my = body.BeltAt(mz) + 0.09f;
    for (int side = -1; side <= 1; side += 2) {
        const float x = body.HalfWidthAt(mz);
        b.Box({side * (x + 0.03f), my - 0.03f, mz}, {0.08f, 0.03f, 0.05f}, kTrim);
        // A radius of 0.5 makes a ball one unit across, so the scale reads directly as the
        // mirror's size in metres. The lamp lenses use the same trick.
        b.Sphere({side * (x + 0.1f), my, mz}, 0.5f, CarBody::Paint(s.paint), {0.11f, 0.09f, 0.15f}, {0, side * 10.0f, 0}, 8);
        // Door handles, one a door.
        std::vector<float> handles{s.cabin.frontBase.x - 0.3f};
        // The second handle goes 0.2 behind the middle of the cabin's base, which is -0.39 on the
        // saloon.
        if (s.sidePanes > 1) handles.push_back((s.cabin.frontBase.x + s.cabin.rearBase.x) * 0.5f - 0.2f);
        for (float hz : handles) {
            // The height is measured from the belt at the handle's own z, and the side is then
            // asked for its width at that height, so each handle sits on the curved panel,
            // standing 0.014 proud of it.
            const float hy = body.BeltAt(hz) - 0.12f;
            b.Box({side * (body.SideAt(hy, hz) + 0.004f), hy, hz}, {0.02f, 0.03f, 0.14f}, kTrim);
        }
    }
}

// Lenses on the nose and tail: lit glass by day that glows by night, their glow picked by uv from
// the lamps' night map (white head lamps, red tail lamps, amber indicators).
std::shared_ptr<Mesh> LampMesh(const CarBody& body, const CarTuning& t, const CarStyle& s, bool brake) {
    // Called twice for a car: once for all the lenses, and once with `brake` for the tail lenses
    // alone. The brake set is 1.08 times larger so that it encloses the ordinary tail lenses when
    // shown, instead of sharing their surface and flickering.
    const float w = t.bodySize.x;
    ShapeBuilder head, tail, amber;
    for (int side = -1; side <= 1; side += 2) {
        const float hx = side * (w * 0.5f - 0.25f);
        const float grow = brake ? 1.08f : 1.0f;
        if (!brake) {
            head.Sphere({hx, s.lampY, body.EndAt(hx, true) - 0.03f}, 0.5f, kHeadLamp, {0.36f, 0.11f, 0.09f}, {}, 8);
            const float ix = side * (w * 0.5f - 0.08f);
            amber.Sphere({ix, s.lampY, body.EndAt(ix, true) - 0.025f}, 0.5f, kIndicator, {0.08f, 0.06f, 0.07f}, {}, 6);
        }
        tail.Sphere({hx, s.tailY, body.EndAt(hx, false) + 0.03f}, 0.5f, kTailLamp,
                    Vector3{0.38f, 0.1f, 0.09f} * grow, {}, 8);
    }
    ShapeBuilder all;
    // The night map is four texels wide, so 0.125, 0.375 and 0.625 are the middles of the first
    // three: head, tail and amber. The order of this list must match the order of the pixels in
    // LampMaterial.
    float u = 0.125f;
    for (ShapeBuilder* part : {&head, &tail, &amber}) {
        if (!part->empty()) {
            auto m = part->Build();
            m->uv.assign(m->vertices.size(), {u, 0.5f});
            m->MarkModified();
            all.Add(m, {});
        }
        // Stepped even when a part is empty, so the tail lenses keep 0.375 in the brake mesh,
        // where no head lamps were added.
        u += 0.25f;
    }
    return all.Build();
}

// The night map is made once and shared, while each call gives a new material, so a change to one
// car's lamps does not reach the others.
std::shared_ptr<Material> LampMaterial() {
    static const std::shared_ptr<Texture> night = [] {
        // Four RGBA texels: warm white, red, amber and black, in the order LampMesh hands out its
        // u values. The last one is not picked by any lens.
        const uint8_t px[] = {255, 246, 220, 255, 255, 18, 10, 255, 255, 120, 10, 255, 0, 0, 0, 255};
        auto tex = Texture::FromPixels(4, 1, px);
        // Point sampling keeps neighbouring lamp colours from bleeding into each other.
        tex->filterMode = FilterMode::Point;
        tex->wrapMode = TextureWrapMode::Clamp;
        return tex;
    }();
    auto m = Material::Create(Color::white());
    m->surface = SurfaceKind::Glass;
    m->smoothness = 0.9f;
    m->nightEmission = Color::white();
    m->emissionMap = night;
    return m;
}

using Extras = std::function<void(ShapeBuilder&, const CarBody&)>;

struct CarMeshSet {
    std::shared_ptr<Mesh> body, lamps, brakes;
};

// The shell with its fittings and the model's own extras in one mesh, and the lamps.
CarMeshSet CarMeshes(const CarTuning& t, const CarStyle& s, const Extras& extras) {
    // The shell comes first because the fittings and extras measure themselves against it.
    // `extras` runs only inside this call, which is why the builders' lambdas may hold their
    // locals by reference.
    CarBody shell = Shell(t, s);
    ShapeBuilder b;
    b.Add(shell.Build(), {});
    Fittings(b, shell, t, s);
    if (extras) extras(b, shell);
    return {b.Build(), LampMesh(shell, t, s, false), LampMesh(shell, t, s, true)};
}

// Painted metal under a clear coat, tinted glass and matte trim in one draw, told apart by the
// vertex alpha.
void PaintWithGlass(GameObject& go, float smoothness) {
    // Does nothing if the object has no renderer or no first material. The mesh needs its vertex
    // alphas set for this surface, or its trim and glass would be shown as paint.
    if (auto* mr = go.GetComponent<MeshRenderer>(); mr && !mr->materials.empty() && mr->materials[0]) {
        mr->materials[0]->surface = SurfaceKind::Paint;
        mr->materials[0]->smoothness = smoothness;
    }
}

// Finds the root's parts component or adds it, so the steps of a build can fill it in turn without
// caring which ran first.
VehicleParts* Parts(GameObject& root) {
    auto* p = root.GetComponent<VehicleParts>();
    return p ? p : root.AddComponent<VehicleParts>();
}

// A looping positional source that stays silent until something starts it. It is used for sirens
// and rotors as well as engines.
AudioSource* EngineSound(GameObject& go, const char* clip) {
    auto* a = go.AddComponent<AudioSource>();
    a->clip = SoundLibrary::Get(clip);
    a->loop = true;
    a->playOnAwake = false;
    a->spatialBlend = 1;
    a->minDistance = 4;
    a->maxDistance = 120;
    return a;
}

// Shots wreck it: police cars are counted when they go (`Blast2`), other vehicles just burn.
void Destructible(GameObject& root) {
    // Reads the layer, so `root.layer` must be set before this runs; set later, a police car would
    // get the ordinary blast and not be counted.
    if (root.layer == GameLayers::PoliceCars)
        root.AddComponent<Blast2>()->explosion = &ModelLibrary::VehicleExplosion();
    else
        root.AddComponent<Blast>()->explosion = &ModelLibrary::VehicleExplosion();
}

// The rig of the driving package, with the model's wheels as the controller's visuals.
CarController* RigCar(GameObject& root, const CarTuning& tuning, const Color& rim) {
    // Makes the four wheel models first, lets the driving package build the car, then matches
    // models to its wheels. It also supplies the seat and doors, the engine sound and the
    // destruction, so a car is not complete without this call.
    auto* parts = Parts(root);
    std::vector<Transform*> visuals;
    auto mesh = WheelMesh(tuning.wheelRadius, 0.24f, rim);
    const char* names[] = {"WheelFLModel", "WheelFRModel", "WheelRLModel", "WheelRRModel"};
    // Front left, front right, rear left, rear right: i = 2 gives the left rear, at minus half the
    // track and minus half the wheelbase. The centres are one wheel radius up, so the root's
    // origin is at ground level.
    for (int i = 0; i < 4; ++i) {
        bool front = i < 2, right = i % 2 == 1;
        Vector3 p{(right ? 0.5f : -0.5f) * tuning.trackWidth, tuning.wheelRadius,
                  (front ? 0.5f : -0.5f) * tuning.wheelBase};
        visuals.push_back(ModelKit::MeshChild(root, names[i], mesh, nullptr, p)->transform());
    }
    CarController* car = VehicleRig::BuildCar(root, tuning);
    for (size_t i = 0; i < car->wheels.size() && i < visuals.size(); ++i) {
        auto& w = car->wheels[i];
        // The controller may list its wheels in any order, so the model is picked by the wheel's
        // own flags: rear and right give 2 + 1 = 3, the last name above.
        int index = (w.front ? 0 : 2) + (w.left ? 0 : 1);
        w.visual = visuals[size_t(index)];
        parts->wheels.push_back(w.collider);
    }
    // These stay in the order of the names, while `parts->wheels` follows the controller's list,
    // so do not assume that equal indices mean the same wheel.
    for (Transform* v : visuals) parts->wheelMeshes.push_back(v);
    parts->seat = car->seat;
    parts->doorLeft = car->door;
    // The right door mirrors the tuning's driver door across the car and is set at ground height.
    parts->doorRight = ModelKit::Child(root, "DoorRight", {-tuning.doorPosition.x, 0, tuning.doorPosition.z})->transform();
    EngineSound(root, "engine_car");
    Destructible(root);
    return car;
}

// Adds the Body object with its lamps and beams below it. Call it before other children are made
// wherever a child's index matters: the gun truck counts on Body being child 0.
void CarModel(GameObject& root, const CarTuning& t, const CarStyle& s, const Extras& extras = {}) {
    // Each model's body is the same every time: built once, not on every spawn of the traffic.
    static std::map<std::tuple<std::string, float, float, float>, CarMeshSet> made;
    // Only the tuning's name and the paint tell models apart. Two cars with the same name and
    // colour get the first one's mesh even if their styles or extras differ, and on a hit `extras`
    // is not called, so it must do nothing but add shapes.
    auto key = std::make_tuple(t.name, s.paint.r, s.paint.g, s.paint.b);
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, CarMeshes(t, s, extras)).first;
    const CarMeshSet& meshes = it->second;
    GameObject* bodyObj = ModelKit::MeshChild(root, "Body", meshes.body);
    PaintWithGlass(*bodyObj, 0.8f);
    ModelKit::MeshChild(*bodyObj, "Lamps", meshes.lamps, LampMaterial())->GetComponent<MeshRenderer>()->castShadows = false;
    // The tail lamps lit up, shown by the car's parts while it brakes.
    auto brake = ModelKit::Glow(Color::white());
    brake->emission = Color{0.9f, 0.05f, 0.02f, 1};
    auto* brakes = ModelKit::MeshChild(*bodyObj, "BrakeLamps", meshes.brakes, brake)->GetComponent<MeshRenderer>();
    brakes->castShadows = false;
    brakes->SetEnabled(false);
    // Beams from the head lamps, tipped at the road; switched by the car's parts.
    auto* parts = Parts(root);
    // Relies on the outline ending at the front bottom corner, whose z is the nose.
    const float w = t.bodySize.x, frontZ = s.top.back().x;
    // Left first, then right, and `parts->headLights` keeps that order. Tipped 8 degrees from the
    // saloon's lamp height of 0.7, a beam's axis meets level ground about 5 metres ahead (0.7 /
    // tan 8).
    for (int side = -1; side <= 1; side += 2) {
        // Under the body, so the root's own children keep their places.
        GameObject* h = ModelKit::Child(*bodyObj, side < 0 ? "HeadLightLeft" : "HeadLightRight",
                                        {side * (w * 0.5f - 0.22f), s.lampY, frontZ + 0.1f}, {8, 0, 0});
        auto* l = h->AddComponent<Light>(LightType::Spot);
        l->color = {1, 0.97f, 0.88f};
        l->intensity = 2.2f;
        l->range = 25;
        l->spotAngle = 50;
        l->SetEnabled(false);
        parts->headLights.push_back(l);
        HeadlightBeam::Add(*h);
    }
}

// Also the base of the police car. Front and rear points are offsets from the two ends, so a
// longer body stretches in the middle. The roof needs a body longer than 3.5 metres (1.55 + 1.95),
// or its front edge would fall behind its rear edge.
CarStyle SaloonStyle(const CarTuning& t, const Color& paint) {
    float hz = t.bodySize.z * 0.5f, b = t.wheelRadius * 0.9f;
    CarStyle s;
    s.top = {{-hz, b}, {-hz, 0.82f}, {-hz + 0.14f, 0.93f}, {-hz + 0.95f, 0.96f}, {hz - 1.3f, 0.95f}, {hz - 0.25f, 0.86f},
             {hz, 0.74f}};
    // The outline ends at the front bottom corner.
    s.top.push_back({hz, b});
    s.cabin = {{-hz + 0.9f, 0.95f}, {-hz + 1.55f, 1.42f}, {hz - 1.95f, 1.43f}, {hz - 1.28f, 0.95f}};
    s.lampY = 0.7f;
    s.tailY = 0.8f;
    s.paint = paint;
    return s;
}

}  // namespace

// The plain pattern for a car: layer, tuning, model, then rig, with the same tuning given to both
// steps so that shell and wheels agree.
void VehicleModels::BuildSaloon(GameObject& root) {
    root.layer = GameLayers::Vehicles;
    CarTuning t = CarTuning::Saloon();
    CarModel(root, t, SaloonStyle(t, Color::FromBytes(38, 88, 168)));
    RigCar(root, t, kRim);
}

void VehicleModels::BuildSportsCar(GameObject& root) {
    root.layer = GameLayers::Vehicles;
    CarTuning t = CarTuning::SportsCar();
    float hz = t.bodySize.z * 0.5f, b = t.wheelRadius * 0.9f;
    CarStyle s;
    s.paint = Color::FromBytes(214, 28, 44);
    // The bonnet swells over the front wheels and drops to a low nose.
    s.top = {{-hz, b}, {-hz, 0.76f}, {-hz + 0.3f, 0.84f}, {-hz + 0.9f, 0.86f}, {hz - 1.25f, 0.84f}, {hz - 0.55f, 0.8f},
             {hz - 0.15f, 0.62f}, {hz, 0.52f}, {hz, b}};
    // The roof starts 1.75 from the tail and ends 2.1 from the nose, so this style needs a body
    // longer than 3.85 metres.
    s.cabin = {{-hz + 0.8f, 0.86f}, {-hz + 1.75f, 1.17f}, {hz - 2.1f, 1.18f}, {hz - 1.25f, 0.84f}};
    s.sidePanes = 1;
    s.lampY = 0.52f;
    s.tailY = 0.7f;
    s.tumblehome = 0.22f;
    s.shoulder = 0.07f;
    s.archGap = 0.04f;
    s.cornerPlan = 0.45f;
    s.bulge = 0.05f;
    s.endRound = 0.22f;
    s.paintedBumpers = true;
    CarModel(root, t, s, [&t, hz](ShapeBuilder& e, const CarBody& body) {
        // Rear wing on two posts, side intakes and a racing stripe over the bonnet, roof and boot.
        const Color dark = CarBody::Trim(kDark);
        e.Box({0, 0.98f, -hz + 0.25f}, {t.bodySize.x - 0.2f, 0.04f, 0.32f}, CarBody::Paint(kDark));
        for (int side = -1; side <= 1; side += 2) {
            // The posts span 0.83 to 0.97 in height: from about the tail deck up to 0.01 inside
            // the underside of the wing at 0.96, so no gap shows.
            e.Box({side * 0.7f, 0.9f, -hz + 0.28f}, {0.05f, 0.14f, 0.12f}, dark);
            e.Add(body.SideDecal(side, -0.95f, -0.3f, 0.5f, 0.62f, dark), {});
        }
        e.Add(body.TopDecal(body.rearZ() + 0.05f, body.frontZ() - 0.05f, -0.15f, 0.15f,
                            CarBody::Paint(Color::FromBytes(245, 245, 245))), {});
    });
    RigCar(root, t, Color::FromBytes(40, 40, 44));
}

void VehicleModels::BuildVan(GameObject& root) {
    root.layer = GameLayers::Vehicles;
    CarTuning t = CarTuning::Van();
    float hz = t.bodySize.z * 0.5f, b = t.wheelRadius * 0.9f;
    CarStyle s;
    s.paint = Color::FromBytes(236, 236, 230);
    // A tall box over a short bonnet: the waist runs the whole length and the glasshouse is the
    // cargo box too, glazed only over the cab.
    s.top = {{-hz, b}, {-hz, 1.2f}, {hz - 0.5f, 1.22f}, {hz - 0.1f, 1.14f}, {hz, 1.06f}, {hz, b}};
    // Given outright because the roof starts at the very tail, far behind the cab that `cabin`
    // describes.
    s.roof = {{-hz, 2.2f}, {hz - 1.1f, 2.2f}, {hz - 0.5f, 1.26f}};
    // With the roof, both glass lists and the seams set by hand and a single pane, only
    // `frontBase` still has an effect: it places the mirrors at hz - 0.62 and the handles at hz -
    // 0.8.
    s.cabin = {{hz - 1.6f, 1.22f}, {hz - 1.6f, 2.05f}, {hz - 1.1f, 2.2f}, {hz - 0.5f, 1.22f}};
    s.sidePanes = 1;
    s.sideGlass = {{hz - 1.55f, hz - 0.72f}};
    s.topGlass = {{hz - 1.04f, hz - 0.6f}};
    // The first two bound the cab door and move with the nose; the other two are fixed places on
    // the cargo side and stay put if the body's length changes.
    s.doorSeams = {hz - 0.6f, hz - 1.6f, -0.35f, 0.75f};
    s.tumblehome = 0.05f;
    s.shoulder = 0.07f;
    s.cornerPlan = 0.3f;
    s.bulge = 0.015f;
    s.crown = 0.02f;
    s.lampY = 0.95f;
    s.tailY = 1.1f;
    s.trimArches = true;
    CarModel(root, t, s, [](ShapeBuilder& e, const CarBody& body) {
        // Delivery livery: a stripe and a badge on each side, the rear doors' seam.
        for (int side = -1; side <= 1; side += 2) {
            e.Add(body.SideDecal(side, -2.1f, 0.9f, 1.34f, 1.56f, CarBody::Paint(Color::FromBytes(255, 120, 20))), {});
            e.Add(body.SideDecal(side, -1.05f, -0.75f, 1.65f, 1.95f, CarBody::Paint(Color::FromBytes(30, 150, 220)), 0.016f), {});
        }
        // The seam covers heights 0.7 to 2.1, just short of the 2.2 roof, and stands 0.009 behind
        // the tail.
        e.Box({0, 1.4f, body.EndAt(0, false) - 0.004f}, {0.02f, 1.4f, 0.01f}, CarBody::Trim(kDark));
    });
    RigCar(root, t, kRim);
}

void VehicleModels::BuildHumvee(GameObject& root) {
    root.layer = GameLayers::Vehicles;
    CarTuning t = VehicleTunings::Humvee();
    float hz = t.bodySize.z * 0.5f, b = t.wheelRadius * 0.9f;
    CarStyle s;
    s.paint = Color::FromBytes(150, 136, 96);
    s.top = {{-hz, b}, {-hz, 1.2f}, {-hz + 0.1f, 1.26f}, {hz - 0.5f, 1.26f}, {hz - 0.1f, 1.12f}, {hz, 0.95f}, {hz, b}};
    // The rear pillar follows the tail, but the windscreen is at fixed z values, so a change of
    // length moves only the back of the cabin.
    s.cabin = {{-hz + 0.6f, 1.26f}, {-hz + 0.7f, 1.92f}, {0.35f, 1.92f}, {0.6f, 1.26f}};
    s.tumblehome = 0.12f;
    s.shoulder = 0.05f;
    s.cornerPlan = 0.14f;
    s.bulge = 0;
    s.crown = 0.012f;
    s.endRound = 0.1f;
    s.trimArches = true;
    s.lampY = 1.0f;
    s.tailY = 1.05f;
    CarModel(root, t, s, [&t, &s](ShapeBuilder& e, const CarBody& body) {
        const Color dark = CarBody::Trim(kDark);
        const float nose = body.EndAt(0, true);
        // Grille guard between the head lamps.
        e.Box({0, 1.0f, nose + 0.06f}, {t.bodySize.x - 0.95f, 0.35f, 0.06f}, dark);
        // Five upright bars 0.24 apart, from -0.48 to 0.48. Their backs sink 0.005 into the
        // guard's face, which is at nose + 0.09.
        for (int i = -2; i <= 2; ++i) e.Box({i * 0.24f, 1.0f, nose + 0.1f}, {0.05f, 0.33f, 0.03f}, CarBody::Trim(kDark * 0.7f));
        e.Box({0, 1.96f, -0.6f}, {1.0f, 0.06f, 1.2f}, CarBody::Paint(s.paint * 0.8f));  // roof hatch
        // The wheel's inner face ends 0.01 inside the tail, so it looks mounted on the body and
        // not hung behind it.
        e.Tube({0.8f, 1.1f, body.EndAt(0.8f, false) - 0.1f}, 0.3f, 0.22f, CarBody::Trim(kTyre), 14);  // spare wheel
    });
    RigCar(root, t, Color::FromBytes(80, 78, 60));
}

void VehicleModels::BuildPoliceCar(GameObject& root) {
    // This layer is what makes the rig step fit the blast that counts police cars.
    root.layer = GameLayers::PoliceCars;
    CarTuning t = VehicleTunings::PoliceCar();
    const Color black = Color::FromBytes(22, 24, 30);
    CarStyle s = SaloonStyle(t, black);
    const float roofY = s.cabin.rearTop.y;
    // Middle of the roof: (-hz + 1.55 + hz - 1.95) / 2 = -0.2, whatever the body's length. The
    // light bar's base, lamps, lights and siren are all centred on it.
    const float roofZ = (s.cabin.rearTop.x + s.cabin.frontTop.x) * 0.5f;
    CarModel(root, t, s, [&](ShapeBuilder& e, const CarBody& body) {
        const Color white = CarBody::Paint(Color::FromBytes(240, 242, 246));
        for (int side = -1; side <= 1; side += 2) {
            // White doors with a blue stripe.
            e.Add(body.SideDecal(side, -0.92f, 0.94f, 0.45f, 0.84f, white), {});
            e.Add(body.SideDecal(side, -0.92f, 0.94f, 0.58f, 0.66f, CarBody::Paint(Color::FromBytes(30, 80, 200)), 0.016f), {});
        }
        e.Add(body.TopDecal(1.1f, body.frontZ() - 0.12f, -0.6f, 0.6f, white), {});                    // bonnet
        e.Box({0, body.RoofAt(roofZ) + 0.06f, roofZ}, {1.3f, 0.08f, 0.3f}, CarBody::Trim(kDark));      // light bar base
        // Push bar: two posts and a rail ahead of the bumper.
        const float bar = body.EndAt(0, true) + 0.12f;
        for (int side = -1; side <= 1; side += 2) e.Box({side * 0.42f, 0.52f, bar - 0.04f}, {0.06f, 0.34f, 0.1f}, CarBody::Trim(kDark));
        e.Box({0, 0.6f, bar}, {1.1f, 0.07f, 0.05f}, CarBody::Trim(kDark));
        e.Box({0, 0.44f, bar}, {1.1f, 0.07f, 0.05f}, CarBody::Trim(kDark));
    });

    ShapeBuilder bar;
    for (int i = 0; i < 2; ++i) {
        float x = 0.32f + i * 0.28f;
        bar.Box({-x, roofY + 0.13f, roofZ}, {0.24f, 0.1f, 0.22f}, Color::FromBytes(255, 40, 40));
        bar.Box({x, roofY + 0.13f, roofZ}, {0.24f, 0.1f, 0.22f}, Color::FromBytes(40, 90, 255));
    }
    bar.Box({0, roofY + 0.13f, roofZ}, {0.12f, 0.1f, 0.22f}, Color::FromBytes(240, 240, 240));
    // Built from the first police car's shapes and shared by the later ones. That holds because
    // roofY and roofZ come from the same tuning and style every time; a second police model would
    // need its own mesh.
    static const auto barMesh = bar.Build();
    GameObject* lightBar = ModelKit::MeshChild(root, "LightBar", barMesh, ModelKit::Glow(Color::white()));

    auto* parts = Parts(root);
    for (int i = 0; i < 2; ++i) {
        float x = 0.32f + i * 0.28f;
        Light* red = ModelKit::PointLight(*lightBar, "SirenRed", {-x, roofY + 0.25f, roofZ}, {1, 0.1f, 0.1f}, 0, 9);
        Light* blue = ModelKit::PointLight(*lightBar, "SirenBlue", {x, roofY + 0.25f, roofZ}, {0.2f, 0.35f, 1}, 0, 9);
        // Reds on the left form one group and blues on the right the other, so each side can be
        // switched as a whole.
        parts->lightGroup1.push_back(red);
        parts->lightGroup2.push_back(blue);
    }
    RigCar(root, t, kRim);
    auto* lights = root.AddComponent<TCS_LightsSiren>();
    lights->sirenOn = true;
    // The lists are copied, so this must come after CarModel has added the head lamps and the loop
    // above has filled both groups; lights added to the parts later would not reach the siren.
    lights->lightGroup1 = parts->lightGroup1;
    lights->lightGroup2 = parts->lightGroup2;
    lights->headLights = parts->headLights;
    // On a child of its own, so the siren's audio source stays apart from the engine's, which is
    // on the root.
    GameObject* siren = ModelKit::Child(root, "Siren", {0, roofY, roofZ});
    EngineSound(*siren, "siren");
}

void VehicleModels::BuildBike(GameObject& root) {
    root.layer = GameLayers::Vehicles;
    static const auto frame = [] {
        const Color paint = Color::FromBytes(20, 190, 170);
        ShapeBuilder b;
        b.Sphere({0, 0.86f, 0.2f}, 0.2f, paint, {1.0f, 0.75f, 1.7f});                 // tank
        b.Box({0, 0.82f, -0.28f}, {0.24f, 0.08f, 0.5f}, kTrim);                        // seat
        b.Profile({{-0.55f, 0.78f}, {-0.75f, 0.86f}, {-0.45f, 0.88f}, {-0.3f, 0.74f}}, 0.2f, paint);  // tail
        b.Box({0, 0.5f, 0.05f}, {0.28f, 0.3f, 0.42f}, Color::FromBytes(70, 72, 78));  // engine
        for (int i = 0; i < 3; ++i) b.Box({0, 0.56f + i * 0.07f, 0.05f}, {0.3f, 0.02f, 0.38f}, kChrome * 0.8f);
        b.Capsule({0.17f, 0.38f, -0.35f}, 0.05f, 0.7f, kChrome, {-80, 0, 0});          // exhaust
        b.Capsule({0, 0.62f, -0.36f}, 0.035f, 0.75f, kTrim, {-70, 0, 0});              // swing arm
        // Raked 25 degrees. Half of the 0.7 length puts the lower ends near y 0.34, z 0.77, by the
        // front axle at 0.32 and 0.72, and the upper ends near y 0.98, z 0.47, just under the
        // handlebar. Move the wheel or the bar and the forks must follow.
        for (int side = -1; side <= 1; side += 2)
            b.Capsule({side * 0.08f, 0.66f, 0.62f}, 0.03f, 0.7f, kChrome, {-25, 0, 0});  // forks
        b.Capsule({0, 1.02f, 0.48f}, 0.022f, 0.72f, kTrim, {0, 0, 90});                // handlebar
        b.Sphere({0, 0.95f, 0.6f}, 0.1f, paint, {1.1f, 1, 0.9f});                     // fairing
        b.Box({0, 1.1f, 0.58f}, {0.26f, 0.16f, 0.02f}, CarBody::Glass(kGlass), {-20, 0, 0});  // screen
        return b.Build();
    }();
    static const auto lamps = [] {
        ShapeBuilder b;
        b.Sphere({0, 0.93f, 0.69f}, 0.06f, kHeadLamp, {1, 1, 0.5f});
        b.Box({0, 0.86f, -0.77f}, {0.1f, 0.05f, 0.02f}, kTailLamp);
        return b.Build();
    }();
    // The radius equals the height of the wheel centres below, so the tyres touch the ground at
    // the root's origin height.
    auto mesh = WheelMesh(0.32f, 0.14f, Color::FromBytes(30, 30, 32));
    Transform* front = ModelKit::MeshChild(root, "WheelFModel", mesh, nullptr, {0, 0.32f, 0.72f})->transform();
    Transform* rear = ModelKit::MeshChild(root, "WheelRModel", mesh, nullptr, {0, 0.32f, -0.72f})->transform();
    BikeController* bike = VehicleRig::BuildBike(root);
    bike->frontVisual = front;
    bike->rearVisual = rear;
    // Hung from the lean pivot, so frame and lamps tilt together, while the wheel models remain
    // children of the root and are handed to the controller. The rig must exist before this line,
    // as it makes the pivot.
    GameObject* model = ModelKit::MeshChild(bike->leanPivot.get(), "Body", frame);
    PaintWithGlass(*model, 0.75f);
    ModelKit::MeshChild(*model, "Lamps", lamps, ModelKit::Glow(Color::white()));
    auto* parts = Parts(root);
    parts->wheels = {bike->frontWheel, bike->rearWheel};
    parts->wheelMeshes = {front, rear};
    parts->seat = bike->seat;
    parts->doorLeft = bike->door;
    EngineSound(root, "engine_bike");
    Destructible(root);
}

void VehicleModels::BuildGunTruck(GameObject& root) {
    root.layer = GameLayers::Vehicles;
    CarTuning t = VehicleTunings::Humvee();
    // The tuning is the Humvee's, and the name is part of CarModel's cache key; a name of its own
    // keeps the two models apart even if they were ever given the same paint.
    t.name = "GunTruck";
    float hz = t.bodySize.z * 0.5f, b = t.wheelRadius * 0.9f, w = t.bodySize.x;
    CarStyle s;
    s.paint = Color::FromBytes(150, 58, 38);
    s.top = {{-hz, b}, {-hz, 1.12f}, {hz - 0.45f, 1.14f}, {hz - 0.1f, 1.0f}, {hz, 0.9f}, {hz, b}};
    s.cabin = {{-0.25f, 1.12f}, {-0.2f, 1.78f}, {0.6f, 1.78f}, {1.15f, 1.12f}};
    s.sidePanes = 1;
    s.lampY = 0.9f;
    s.tailY = 0.98f;
    s.tumblehome = 0.1f;
    s.shoulder = 0.05f;
    s.cornerPlan = 0.16f;
    s.bulge = 0.01f;
    s.crown = 0.015f;
    s.trimArches = true;
    // Child 0: the body, with the bed, its roll bar and the gun's pedestal.
    CarModel(root, t, s, [&](ShapeBuilder& bed, const CarBody&) {
        // The side walls run from z -2.35 to -0.25, where the cab's rear base stands, so the bed
        // closes against the cab.
        for (int side = -1; side <= 1; side += 2) bed.Box({side * (w * 0.5f - 0.04f), 1.3f, -1.3f}, {0.08f, 0.34f, 2.1f}, s.paint);
        bed.Box({0, 1.3f, -hz + 0.06f}, {w - 0.1f, 0.34f, 0.08f}, s.paint);
        bed.Box({0, 1.13f, -1.3f}, {w - 0.16f, 0.02f, 2.0f}, CarBody::Trim(Color::FromBytes(60, 58, 56)));
        bed.Box({0, 1.45f, -0.28f}, {w - 0.3f, 0.06f, 0.06f}, kTrim);  // roll bar
        for (int side = -1; side <= 1; side += 2) bed.Box({side * (w * 0.5f - 0.2f), 1.6f, -0.28f}, {0.06f, 0.35f, 0.06f}, kTrim);
        bed.Cylinder({0, 1.4f, -1.2f}, 0.08f, 0.55f, kTrim);  // gun pedestal
    });

    // Child 1: the gunner standing at the gun; hidden while the player drives and fires.
    GameObject* gunner = ModelKit::Child(root, "Gunner", {0, 1.14f, -1.75f});
    // The gunner's feet are at 1.14, the top of the bed floor (1.13 plus half its 0.02 thickness),
    // and he stands 0.55 behind the gun. He is made straight after CarModel so that he is child 1.
    HumanLook look;
    look.shirt = Color::FromBytes(70, 80, 52);
    look.pants = Color::FromBytes(60, 58, 50);
    HumanFigure::Build(*gunner, look);
    // Upper arms are swung forward and the forearms bent a little more, so the hands reach toward
    // the gun. A bone that is not found is skipped.
    for (const char* arm : {HumanFigure::LeftUpperArm, HumanFigure::RightUpperArm})
        if (Transform* a = HumanFigure::Find(*gunner, arm)) a->SetLocalEulerAngles({-70, 0, 0});
    for (const char* arm : {HumanFigure::LeftLowerArm, HumanFigure::RightLowerArm})
        if (Transform* a = HumanFigure::Find(*gunner, arm)) a->SetLocalEulerAngles({-15, 0, 0});


    static const auto gunMesh = [] {
        ShapeBuilder g;
        g.Box({0, 0, 0.1f}, {0.16f, 0.16f, 0.5f}, kDark);
        g.Tube({0, 0.02f, 0.7f}, 0.035f, 0.8f, Color::FromBytes(50, 52, 56));
        g.Tube({0, 0.02f, 1.1f}, 0.05f, 0.12f, kDark);
        g.Box({0, 0.05f, 0.3f}, {0.7f, 0.5f, 0.03f}, Color::FromBytes(90, 96, 84));   // shield
        g.Box({0.12f, -0.02f, 0.05f}, {0.12f, 0.14f, 0.2f}, Color::FromBytes(84, 96, 58));  // ammo can
        for (int side = -1; side <= 1; side += 2) g.Box({side * 0.08f, -0.02f, -0.22f}, {0.03f, 0.12f, 0.03f}, kDark);
        return g.Build();
    }();
    GameObject* gun = ModelKit::MeshChild(root, "Gun", gunMesh, nullptr, {0, 1.78f, -1.2f});
    // The barrel's end piece stops at 1.16, so shots and flash start 0.04 clear of it, on the
    // barrel's own line at y 0.02.
    GameObject* muzzle = ModelKit::Child(*gun, "GunMuzzle", {0, 0.02f, 1.2f});
    static const auto flashMesh = [] {
        ShapeBuilder f;
        // Three flat blades turned by 60 degrees give a six-pointed star seen along the barrel.
        // They start at the muzzle and reach 0.36 forward.
        for (int i = 0; i < 3; ++i) f.Box({0, 0, 0.18f}, {0.02f, 0.2f, 0.36f}, {1, 0.85f, 0.4f, 0.9f}, {0, 0, 60.0f * i});
        f.Sphere({0, 0, 0.05f}, 0.1f, {1, 0.97f, 0.8f, 1});
        return f.Build();
    }();
    GameObject* flash = ModelKit::MeshChild(*muzzle, "MuzzleFlash", flashMesh, ModelKit::Glow(Color::white(), true));
    ModelKit::PointLight(*flash, "FlashLight", {0, 0, 0.3f}, {1, 0.75f, 0.35f}, 3, 6);
    // Switched off as a whole, so the light below it goes dark with the mesh until a shot shows
    // both.
    flash->SetActive(false);
    auto* shot = gun->AddComponent<AudioSource>();
    shot->playOnAwake = false;
    shot->spatialBlend = 1;
    shot->clip = SoundLibrary::Get("shot_rifle");
    GameObject* bullets = ModelKit::Child(root, "BulletsParent");
    root.AddComponent<FireChecker>();
    // Armed only while the player drives it (vehicle entry enables it).
    auto* mounted = gun->AddComponent<Gun>();
    mounted->fireGunRate = 0.15f;  // a machine gun, not the slow default
    mounted->bullet = &ModelLibrary::GunBullet();
    mounted->BulletsParent = bullets;
    mounted->muzzzleFlash = flash;
    mounted->InstantiatePoint = muzzle->transform();
    mounted->bulletShootSound = shot->clip;
    mounted->SetEnabled(false);

    auto* parts = Parts(root);
    parts->gunPivot = gun->transform();
    parts->gunMuzzle = muzzle->transform();
    parts->gunFlash = flash;
    parts->hiddenWhileDriven = gunner;
    // Run last, so that the wheel models become later children and leave Body and Gunner at
    // indices 0 and 1.
    RigCar(root, t, Color::FromBytes(70, 70, 66));
}

void VehicleModels::BuildHelicopter(GameObject& root) {
    root.layer = GameLayers::Vehicles;
    root.tag = "heli";
    const Color paint = Color::FromBytes(58, 74, 96);
    const Color accent = Color::FromBytes(255, 196, 0);
    static const auto bodyMesh = [paint, accent] {
        ShapeBuilder b;
        b.Sphere({0, 1.55f, 0.2f}, 1.0f, paint, {1.5f, 1.4f, 3.2f}, {}, 20);          // fuselage
        b.Sphere({0, 1.62f, 1.1f}, 0.82f, CarBody::Glass(kGlass), {1.45f, 1.3f, 1.6f}, {}, 18);  // canopy
        b.Box({0, 2.25f, -0.2f}, {0.9f, 0.35f, 1.6f}, paint * 0.85f);                  // engine deck
        b.Tube({0.32f, 2.28f, -0.9f}, 0.13f, 0.5f, kTrim);                            // exhausts
        b.Tube({-0.32f, 2.28f, -0.9f}, 0.13f, 0.5f, kTrim);
        // Turned 87 degrees and not 90, so the boom rises gently: over half its length, 1.9, the
        // rear end climbs about 0.1 toward the stabiliser's height.
        b.Cylinder({0, 1.75f, -3.0f}, 0.2f, 3.8f, paint, {-87, 0, 0});                // tail boom
        b.Box({0, 2.35f, -5.0f}, {0.08f, 1.25f, 0.8f}, paint, {-18, 0, 0});           // fin
        b.Box({0, 1.85f, -4.4f}, {1.6f, 0.06f, 0.45f}, paint);                         // stabiliser
        b.Box({0, 1.86f, -4.4f}, {1.62f, 0.02f, 0.12f}, accent);
        b.Box({0, 1.2f, 0.2f}, {1.55f, 0.05f, 0.35f}, accent);                        // belly stripe
        for (int side = -1; side <= 1; side += 2) {
            b.Tube({side * 0.8f, 0.03f, 0.2f}, 0.05f, 3.0f, kTrim, 8);                // skids
            b.Sphere({side * 0.8f, 0.05f, 1.7f}, 0.05f, kTrim);
            b.Box({side * 0.7f, 0.45f, 0.9f}, {0.05f, 0.8f, 0.07f}, kTrim, {0, 0, side * -15.0f});
            b.Box({side * 0.7f, 0.45f, -0.5f}, {0.05f, 0.8f, 0.07f}, kTrim, {0, 0, side * -15.0f});
            b.Box({side * 1.05f, 1.3f, 0.3f}, {0.9f, 0.07f, 0.55f}, paint);           // stub wings
            b.Tube({side * 1.35f, 1.15f, 0.45f}, 0.17f, 1.1f, Color::FromBytes(70, 78, 60), 10);  // rocket pods
            b.Cylinder({side * 1.35f, 1.15f, 1.0f}, 0.15f, 0.02f, kTrim, {90, 0, 0}, 10);
        }
        b.Sphere({0, 0.85f, 1.75f}, 0.16f, kTrim);                                    // chin turret
        b.Tube({0, 0.82f, 2.15f}, 0.035f, 0.7f, kTrim);
        b.Cylinder({0, 2.5f, 0.0f}, 0.12f, 0.4f, kTrim);                              // mast
        return b.Build();
    }();
    static const auto mainBlades = [] {
        ShapeBuilder b;
        for (int i = 0; i < 4; ++i) {
            // The same angle places the blade and turns it, so its long side points outward.
            // Centred 2.35 out and 4.6 long, a blade runs from 0.05 to 4.65.
            float a = Mathf::PI * 0.5f * i;
            b.Box({std::sin(a) * 2.35f, 0, std::cos(a) * 2.35f}, {0.3f, 0.04f, 4.6f}, kDark, {0, 90.0f * i, 0});
            // The tip mark ends at 4.65, flush with the blade. It is 0.01 wider and 0.001 higher
            // so that its faces do not coincide with the blade's and flicker.
            b.Box({std::sin(a) * 4.5f, 0.001f, std::cos(a) * 4.5f}, {0.31f, 0.04f, 0.3f}, Color::FromBytes(255, 196, 0),
                  {0, 90.0f * i, 0});
        }
        b.Cylinder({}, 0.22f, 0.18f, Color::FromBytes(70, 72, 76));
        return b.Build();
    }();
    static const auto tailBlades = [accent] {
        ShapeBuilder b;
        // Two crossed bars make four blades in the y/z plane, to turn about x; the hub cylinder is
        // rolled onto that axis.
        for (int i = 0; i < 2; ++i) b.Box({0, 0, 0}, {0.04f, 1.3f, 0.14f}, i ? accent : kDark, {90.0f * i, 0, 0});
        b.Cylinder({}, 0.08f, 0.12f, kDark, {0, 0, 90});
        return b.Build();
    }();
    static const auto lights = [] {
        ShapeBuilder b;
        b.Sphere({-1.5f, 1.32f, 0.3f}, 0.05f, Color::FromBytes(255, 40, 40));
        b.Sphere({1.5f, 1.32f, 0.3f}, 0.05f, Color::FromBytes(40, 255, 90));
        b.Sphere({0, 2.98f, -5.3f}, 0.05f, Color::FromBytes(255, 255, 255));
        b.Sphere({0, 0.9f, 1.6f}, 0.07f, kHeadLamp);
        return b.Build();
    }();

    GameObject* pivot = ModelKit::Child(root, "HeliPivot");
    GameObject* body = ModelKit::MeshChild(root, "Body", bodyMesh);
    PaintWithGlass(*body, 0.55f);
    ModelKit::MeshChild(*body, "NavLights", lights, ModelKit::Glow(Color::white()));
    // An empty holder marks the hub, and the blades hang under it centred on its origin, so
    // spinning them does not shift them sideways. The tail rotor is built the same way, 0.16 to
    // the side to clear the fin.
    GameObject* mainRotor = ModelKit::Child(*body, "MainRotor", {0, 2.72f, 0});
    ModelKit::MeshChild(*mainRotor, "Blades", mainBlades);
    GameObject* tailRotor = ModelKit::Child(*body, "TailRotor", {0.16f, 2.35f, -5.2f});
    ModelKit::MeshChild(*tailRotor, "Blades", tailBlades);

    auto* parts = Parts(root);
    const struct {
        const char* name;
        Vector3 pos;
        const char* clip;
    } pivots[] = {{"GunPivot", {0, 0.82f, 2.5f}, "shot_minigun"},
                  {"RocketPodRight", {1.35f, 1.15f, 1.05f}, "rocket_launch"},
                  {"RocketPodLeft", {-1.35f, 1.15f, 1.05f}, "rocket_launch"}};
    // `weaponPivots` keeps the table's order: gun, right pod, left pod. The pivots hang under the
    // body and tilt with it. The gun's z of 2.5 is the tip of the chin barrel (2.15 plus half of
    // 0.7).
    for (const auto& p : pivots) {
        GameObject* go = ModelKit::Child(*body, p.name, p.pos);
        auto* audio = go->AddComponent<AudioSource>();
        audio->clip = SoundLibrary::Get(p.clip);
        audio->playOnAwake = false;
        audio->spatialBlend = 1;
        // One particle per shot: a big short flash.
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->loop = false;
        // No steady stream: together with `playOnAwake` off, nothing appears until a shot asks for
        // a particle.
        ps->rateOverTime = 0;
        // The name is wrapped in a string_view to compare its text; two plain char pointers would
        // be compared by address. The gun's flash is 0.6, each rocket's 1.1.
        ModelKit::SetPuff(*ps, {.life = 0.12f, .speed = 2, .size = std::string_view(p.name) == "GunPivot" ? 0.6f : 1.1f,
                                .from = {1, 0.9f, 0.55f, 1}, .to = {1, 0.35f, 0.05f, 0}});
        ps->variation = 0.2f;
        parts->weaponPivots.push_back(go);
    }
    ModelKit::Child(root, "Weapons");
    GameObject* sound = ModelKit::Child(root, "EngineSound", {0, 2.2f, 0});
    EngineSound(*sound, "engine_helicopter");

    // Rotor strike and landing sensors.
    auto* bladeTrigger = ModelKit::Child(root, "BladeTrigger", {0, 2.72f, 0})->AddComponent<SphereCollider>();
    bladeTrigger->isTrigger = true;
    // Much shorter than the blades' 4.65 reach. Centred at 2.72, this sphere's lowest point is
    // 0.12 above the origin, so the ground under a standing machine does not set it off.
    bladeTrigger->radius = 2.6f;
    auto* landTrigger = ModelKit::Child(root, "LandTrigger", {0, 0.05f, 0.2f})->AddComponent<BoxCollider>();
    landTrigger->isTrigger = true;
    // Reaches from -0.1 to 0.2 in height, below the skids' lowest point at -0.02, so it overlaps
    // the ground as soon as the machine stands on it.
    landTrigger->size = {1.8f, 0.3f, 3.0f};

    auto* hull = root.AddComponent<CapsuleCollider>();
    hull->direction = 2;
    hull->center = {0, 1.55f, 0.3f};
    hull->radius = 0.75f;
    hull->height = 3.4f;
    auto* tail = ModelKit::Child(root, "TailCollider", {0, 1.8f, -3.4f})->AddComponent<BoxCollider>();
    tail->size = {0.4f, 0.5f, 3.6f};
    // Its bottom a little below the origin: standing, the origin is just above the ground, where
    // the flight model's downward probe starts.
    auto* skids = ModelKit::Child(root, "SkidCollider", {0, 0.23f, 0.2f})->AddComponent<BoxCollider>();
    // The bottom is at 0.23 - 0.25 = -0.02. Raising it to zero or above would lose the small
    // clearance the flight model's probe needs.
    skids->size = {1.7f, 0.5f, 2.8f};
    auto* rb = root.AddComponent<Rigidbody>();
    rb->mass = 1200;
    rb->drag = 0.4f;
    rb->angularDrag = 2.5f;
    rb->interpolation = RigidbodyInterpolation::Interpolate;

    parts->heliPivot = pivot->transform();
    parts->copterBody = body->transform();
    // The blades must stay the first child of each holder, as they are fetched by index; anything
    // added to a holder before them would be taken as the rotor.
    parts->mainRotor = mainRotor->transform()->GetChild(0);
    parts->tailRotor = tailRotor->transform()->GetChild(0);
    // The seat is on the body, so the pilot tilts with it; the doors are on the root at ground
    // height, so getting out does not depend on the body's tilt.
    parts->seat = ModelKit::Child(*body, "Seat", {0, 1.2f, 1.0f})->transform();
    parts->doorLeft = ModelKit::Child(root, "DoorLeft", {-1.6f, 0, 0.8f})->transform();
    parts->doorRight = ModelKit::Child(root, "DoorRight", {1.6f, 0, 0.8f})->transform();
}

void VehicleModels::BuildTank(GameObject& root) {
    root.layer = GameLayers::Vehicles;
    const Color hullPaint = Color::FromBytes(78, 88, 56);
    const Color dark = Color::FromBytes(40, 44, 32);
    static const auto hullMesh = [hullPaint, dark] {
        ShapeBuilder b;
        // Side profile of the hull: sloped glacis at the front, engine deck at the back.
        b.Profile({{-3.0f, 0.75f}, {-3.1f, 1.45f}, {1.9f, 1.5f}, {3.2f, 1.05f}, {3.0f, 0.75f}}, 2.3f, hullPaint);
        for (int side = -1; side <= 1; side += 2) {
            // The guards start at x 1.15, flush with the side of the 2.3 wide hull, and reach
            // 1.81, just past the belt's outer edge at 1.79. The hull itself clears the belts by
            // 0.02.
            b.Box({side * 1.48f, 1.12f, 0.1f}, {0.66f, 0.06f, 6.3f}, hullPaint * 0.9f);  // track guards
            for (int i = 0; i < 4; ++i)
                b.Box({side * 1.2f, 1.55f, -2.6f + i * 0.25f}, {0.5f, 0.04f, 0.12f}, dark);  // engine grilles
        }
        b.Box({0, 1.46f, 2.65f}, {2.2f, 0.05f, 0.12f}, dark);
        b.Box({-0.9f, 1.55f, -2.9f}, {0.3f, 0.2f, 0.3f}, dark);  // stowage
        b.Box({0.9f, 1.55f, -2.9f}, {0.3f, 0.2f, 0.3f}, dark);
        return b.Build();
    }();
    static const auto turretMesh = [hullPaint, dark] {
        ShapeBuilder b;
        b.Prism({{-1.1f, -1.2f}, {-1.2f, 0.6f}, {-0.6f, 1.4f}, {0.6f, 1.4f}, {1.2f, 0.6f}, {1.1f, -1.2f}}, 0, 0.65f,
                hullPaint * 1.05f);
        b.Cylinder({0.5f, 0.72f, -0.3f}, 0.32f, 0.14f, dark);  // commander's hatch
        b.Cylinder({0.5f, 0.8f, -0.3f}, 0.2f, 0.06f, hullPaint);
        b.Box({-0.7f, 0.75f, -0.6f}, {0.25f, 0.2f, 0.3f}, dark);
        b.Cylinder({-0.8f, 1.6f, -1.0f}, 0.015f, 1.8f, dark);  // antenna
        b.Box({0, 0.33f, -1.35f}, {1.8f, 0.45f, 0.3f}, dark);  // bustle rack
        return b.Build();
    }();
    static const auto barrelMesh = [hullPaint, dark] {
        ShapeBuilder b;
        b.Box({0, 0, 0.1f}, {0.6f, 0.45f, 0.5f}, hullPaint * 0.95f);  // mantlet
        b.Tube({0, 0, 1.8f}, 0.1f, 3.2f, hullPaint, 14);
        b.Tube({0, 0, 1.6f}, 0.16f, 0.6f, dark, 14);                  // fume extractor
        b.Tube({0, 0, 3.35f}, 0.14f, 0.25f, dark, 14);                // muzzle brake
        return b.Build();
    }();
    static const auto roadWheel = WheelMesh(0.36f, 0.3f, Color::FromBytes(70, 78, 50));

    ModelKit::MeshChild(root, "Hull", hullMesh);
    GameObject* turret = ModelKit::MeshChild(root, "Turret", turretMesh, nullptr, {0, 1.5f, -0.1f});
    // The barrel's origin is at the mantlet on the turret's front, so tilting this object swings
    // the gun about its mounting, while turning the turret carries it round.
    GameObject* barrel = ModelKit::MeshChild(*turret, "Barrel", barrelMesh, nullptr, {0, 0.35f, 1.35f});
    // Beyond the muzzle brake, which ends at 3.475, so a missile starts outside the barrel and
    // moves with its aim.
    GameObject* spawn = ModelKit::Child(*barrel, "MissileSpawnPoint", {0, 0, 3.7f});

    // Tread bars across the belt; one texture repeat per tread.
    auto treadTex = Texture::Stripes(32, 2, Color::FromBytes(46, 44, 40), Color::FromBytes(92, 88, 80), false);
    // Made for this tank and used by both tracks: scrolling its offset moves the left and right
    // treads alike.
    auto trackMat = ModelKit::Surface();
    trackMat->mainTexture = treadTex;
    trackMat->doubleSided = true;
    auto belt = ShapeBuilder::Belt(6.4f, 0.46f, 0.62f, 0.22f, Color::white());
    auto* parts = Parts(root);
    for (int side = -1; side <= 1; side += 2) {
        // Placed at the belt's own radius, 0.46, so its lower run lies at the root's ground
        // height.
        ModelKit::MeshChild(root, side < 0 ? "TrackLeft" : "TrackRight", belt, trackMat, {side * 1.48f, 0.46f, 0.1f});
        // Six wheels a side, from z -2.3 to 2.4. With radius 0.36 at height 0.42 they span 0.06 to
        // 0.78, inside the belt's 0 to 0.92. The left six come first in `wheelMeshes`.
        for (int i = 0; i < 6; ++i) {
            float z = -2.3f + i * 0.94f;
            GameObject* w = ModelKit::MeshChild(root, "RoadWheel", roadWheel, nullptr, {side * 1.48f, 0.42f, z});
            parts->wheelMeshes.push_back(w->transform());
        }
    }
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; ++i) {
            // Four a side at z -2.4, -0.8, 0.8 and 2.4, left side first in `parts->wheels`. These
            // eight do not pair by index with the twelve road wheels. Their height, 0.6, is 0.14
            // above the belt's axle height, half of the 0.28 suspension travel.
            GameObject* go = ModelKit::Child(root, side < 0 ? "WheelColliderLeft" : "WheelColliderRight",
                                             {side * 1.48f, 0.6f, -2.4f + i * 1.6f});
            go->layer = root.layer;
            auto* wc = go->AddComponent<WheelCollider>();
            wc->radius = 0.46f;
            wc->suspensionDistance = 0.28f;
            wc->mass = 80;
            // An eighth of the 4000 mass is 500, about 4900 N of weight, which this spring takes
            // up in roughly 0.055 of travel. Check this again if the mass or the number of wheels
            // changes.
            wc->suspensionSpring.spring = 90000;
            wc->suspensionSpring.damper = 9000;
            wc->sidewaysFriction.stiffness = 2.5f;
            parts->wheels.push_back(wc);
        }

    auto* hull = root.AddComponent<BoxCollider>();
    hull->center = {0, 1.12f, 0.05f};
    // Covers heights 0.72 to 1.52, which leaves the lower part of the tank to the wheel colliders,
    // so the suspension and not the box carries it over bumps.
    hull->size = {3.2f, 0.8f, 6.3f};
    // On the turret object, so it turns with the turret. It covers the turret's block only; the
    // barrel adds no collider here.
    auto* turretCol = turret->AddComponent<BoxCollider>();
    turretCol->center = {0, 0.33f, 0.1f};
    turretCol->size = {2.3f, 0.65f, 2.6f};
    auto* rb = root.AddComponent<Rigidbody>();
    rb->mass = 4000;
    rb->angularDrag = 3;
    // Below the hull box's underside at 0.72, which helps a tall, heavy body resist tipping on
    // slopes and in turns.
    rb->SetCenterOfMass({0, 0.6f, 0});
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    EngineSound(root, "engine_tank");

    parts->turret = turret->transform();
    parts->barrel = barrel->transform();
    parts->missileSpawnPoint = spawn->transform();
    parts->trackMaterial = trackMat;
    parts->seat = ModelKit::Child(root, "Seat", {0, 1.2f, 1.0f})->transform();
    // Both doors are at ground height, 2.3 out from the middle, clear of the track guards' outer
    // edge at 1.81.
    parts->doorLeft = ModelKit::Child(root, "DoorLeft", {-2.3f, 0, 0})->transform();
    parts->doorRight = ModelKit::Child(root, "DoorRight", {2.3f, 0, 0})->transform();
}

}  // namespace nh
