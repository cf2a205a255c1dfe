/*
 * Adds moving scenery and the typed landing text to a world that is already laid out. Each helper
 * reads the city or the UI once, creates its objects and hands the motion to small components that
 * scroll, spin, wave or type from then on. The signs and fans are chosen by distance from the
 * player's start, while the turbines and flags depend on the base being registered. The landing
 * panel must exist before the build, since its texts are changed in place.
 */
#include "content/scenes/GamePlay3Effects.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/city/City.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/ShapeBuilder.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameLayers.hpp"
#include "game/effects/AutoTyper.hpp"
#include "game/effects/Rotate.hpp"
#include "game/effects/UvScroll.hpp"
#include "game/effects/WindEffect.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"

namespace nh {

namespace {

// An LED ticker strip: blocky glyph-like runs of lit dots on black, one repeat per texture.
std::shared_ptr<Texture> TickerTexture(const Color& lit, uint32_t seed) {
    constexpr int w = 128, h = 16;
    std::vector<uint8_t> px(size_t(w * h * 4), 0);
    uint32_t s = seed;
    // Unsigned overflow wraps, so a seed gives the same strip on each run. Every call moves the
    // state on, which makes the order of the loops part of the pattern.
    auto next = [&s] { return s = s * 1664525u + 1013904223u; };
    // Each glyph cell is 5 dots and a dark column. The last cell starts at 122 and ends at 126,
    // inside the 128 columns.
    for (int x = 2; x < w - 2; x += 6) {
        if (next() % 5 == 0) continue;  // a gap between words
        for (int gx = 0; gx < 5; ++gx)
            for (int gy = 3; gy < 13; ++gy) {
                // The shift drops the low bits, which repeat quickly in a generator of this kind.
                // About a third of the dots stay dark.
                if ((next() >> 16) % 3 == 0) continue;
                uint8_t* p = &px[size_t(((gy * w) + x + gx) * 4)];
                p[0] = uint8_t(lit.r * 255);
                p[1] = uint8_t(lit.g * 255);
                p[2] = uint8_t(lit.b * 255);
                p[3] = 255;
            }
    }
    // Unlit dots still have alpha 0 from the fill; this makes them opaque black.
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] == 0) px[i] = 255;
    return Texture::FromPixels(w, h, px.data());
}

// Height is left out, so a roof unit is measured by its place on the map.
float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Tickers on the street faces of the buildings nearest the start.
void Signs(const City& city, const Vector3& start) {
    // The pointers refer into the city's own list, which must not change while they are in use.
    std::vector<const Building*> near;
    for (const Building& b : city.layout.buildings)
        if (b.height > 8 && FlatDistance({b.footprint.center().x, 0, b.footprint.center().y}, start) < 140)
            near.push_back(&b);
    // Nearest first, so the limit of six below keeps the closest buildings.
    std::sort(near.begin(), near.end(), [&](const Building* a, const Building* b) {
        return FlatDistance({a->footprint.center().x, 0, a->footprint.center().y}, start) <
               FlatDistance({b->footprint.center().x, 0, b->footprint.center().y}, start);
    });
    const Color colours[] = {{1, 0.25f, 0.7f, 1}, {0.2f, 0.9f, 1, 1}, {1, 0.8f, 0.2f, 1}};
    GameObject* root = GameObject::Create("TickerSigns");
    for (size_t i = 0; i < near.size() && i < 6; ++i) {
        const Building& b = *near[i];
        const Vector2 c = b.footprint.center();
        // The face turned toward the start: the street the player looks down.
        const float dx = start.x - c.x, dz = start.z - c.y;
        // Compares the offsets as shares of the building's size, to find the face that a line from
        // its centre to the start passes through. For a building 40 wide and 10 deep with dx 30
        // and dz 20, 300 is less than 800, so the z face is taken although dx is larger.
        const bool alongX = std::fabs(dx) * b.footprint.depth() > std::fabs(dz) * b.footprint.width();
        Vector3 normal = alongX ? Vector3{dx > 0 ? 1.0f : -1.0f, 0, 0} : Vector3{0, 0, dz > 0 ? 1.0f : -1.0f};
        const float faceWidth = alongX ? b.footprint.depth() : b.footprint.width();
        // A face of 20 gets a sign of 14; one of 30 would get 21 and is held to 18.
        const float width = std::min(18.0f, faceWidth * 0.7f);
        // The buildings kept are taller than 8, so this comes to 6.5; the first term counts only
        // if that limit is lowered.
        const float y = std::min(b.height - 1.5f, 6.5f);
        Vector3 at{c.x, y, c.y};
        // The normal has one non-zero part, so the sign moves along one axis only, to 0.08 in
        // front of the wall, where it doesn't flicker against it.
        at += Vector3{normal.x * (b.footprint.width() * 0.5f + 0.08f), 0, normal.z * (b.footprint.depth() * 0.5f + 0.08f)};
        auto mat = ModelKit::Glow(Color::white());
        mat->mainTexture = TickerTexture(colours[i % 3], uint32_t(17 + i * 31));
        // One repeat for every 5 units keeps the dots the same width on each sign: a sign 14 wide
        // shows 2.8 repeats.
        mat->mainTextureScale = {width / 5.0f, 1};
        mat->doubleSided = true;
        // A face looking toward -z gives yaw 0, and one looking toward +x gives -90.
        const float yaw = std::atan2(-normal.x, -normal.z) * Mathf::Rad2Deg;
        GameObject* sign = ModelKit::MeshChild(root->transform(), "TickerSign", Mesh::Plane(width, 1.2f), mat, at,
                                               {-90, yaw, 0});
        auto* scroll = sign->AddComponent<UvScroll>();
        scroll->scrollSpeed_u = 0.35f * (i % 2 ? -1.0f : 1.0f);
        scroll->scrollSpeed_v = 0;
    }
}

// Extractor fans on the roof units round the start: a four-bladed rotor on top of each.
void RoofFans(const City& city, const Vector3& start) {
    // Built on the first call and shared by all the fans.
    static const auto rotor = [] {
        ShapeBuilder b;
        const Color blade = Color::FromBytes(70, 74, 80);
        b.Box({0, 0, 0}, {1.7f, 0.05f, 0.28f}, blade, {0, 0, 8});
        b.Box({0, 0, 0}, {0.28f, 0.05f, 1.7f}, blade, {8, 0, 0});
        b.Cylinder({0, 0.04f, 0}, 0.18f, 0.12f, Color::FromBytes(40, 42, 46));
        return b.Build();
    }();
    GameObject* root = GameObject::Create("RoofFans");
    int made = 0;
    for (const Prop& p : city.layout.props) {
        if (p.kind != PropKind::RoofUnit || FlatDistance(p.position, start) > 220) continue;
        GameObject* fan = ModelKit::MeshChild(root->transform(), "RoofFan", rotor, nullptr,
                                              p.position + Vector3{0, p.size.y + 0.08f, 0});
        auto* spin = fan->AddComponent<Rotate>();
        spin->is_YAsis = true;
        // Speeds run 300, 360, 420 and round again, so neighbours in the list don't turn in step.
        spin->speed = 300.0f + float(made % 3) * 60.0f;
        // The first twelve units in the layout's order, not the nearest twelve.
        if (++made == 12) break;
    }
}

// Three wind turbines along the base's west fence, and flags at its gate.
void BaseTurbinesAndFlags(const City& city) {
    static const auto tower = [] {
        ShapeBuilder b;
        b.Cylinder({0, 9, 0}, 0.45f, 18, Color::FromBytes(230, 232, 236));
        b.Box({0, 18.2f, -0.3f}, {1.0f, 1.0f, 2.4f}, Color::FromBytes(220, 222, 226));
        return b.Build();
    }();
    static const auto blades = [] {
        ShapeBuilder b;
        for (int i = 0; i < 3; ++i) {
            const float a = 120.0f * float(i) * Mathf::Deg2Rad;
            // Each blade is 7.5 long with its middle 3.8 from the hub, so it runs from 0.05 to
            // 7.55. The offset must turn by the same angle as the box: at 120 degrees the middle
            // is at about (-3.29, -1.9).
            b.Box({-std::sin(a) * 3.8f, std::cos(a) * 3.8f, 0}, {0.5f, 7.5f, 0.12f}, Color::FromBytes(240, 240, 244),
                  {0, 0, 120.0f * float(i)});
        }
        b.Sphere({0, 0, 0}, 0.45f, Color::FromBytes(200, 40, 40));
        return b.Build();
    }();
    const CityPlace* base = city.placeRegistry ? city.placeRegistry->Find("MilitaryBase") : nullptr;
    if (!base) return;
    GameObject* root = GameObject::Create("BaseTurbines");
    for (int i = 0; i < 3; ++i) {
        // Only the height comes from the base's place; x and z are fixed in the world, so a base
        // that moves leaves its turbines behind. The same goes for the flagpoles.
        const Vector3 at{-478, base->position.y, 150.0f + 40.0f * float(i)};
        GameObject* t = ModelKit::MeshChild(root->transform(), "WindTurbine", tower, nullptr, at, {0, 90, 0});
        t->layer = GameLayers::Metal;
        // Matches the tower's cylinder, which rises from 0 to 18; the blades have no collider of
        // their own.
        auto* col = t->AddComponent<CapsuleCollider>();
        col->radius = 0.5f;
        col->height = 18;
        col->center = {0, 9, 0};
        // The housing's front is at 0.9, so at 1.0 the thin blades turn just clear of it. As a
        // child of the tower, the rotor shares its quarter turn.
        GameObject* hub = ModelKit::MeshChild(t->transform(), "Rotor", blades, nullptr, {0, 18.2f, 1.0f});
        auto* spin = hub->AddComponent<Rotate>();
        spin->is_ZAsis = true;
        spin->speed = 55.0f + 7.0f * float(i);
    }
    auto cloth = Texture::Stripes(32, 4, Color::FromBytes(90, 110, 60), Color::FromBytes(60, 78, 40));
    for (float x : {-388.0f, -362.0f}) {
        const Vector3 at{x, base->position.y, 110};
        // The pole is 8 high and centred on its origin, so lifting it by 4 sets its foot on the
        // ground.
        GameObject* pole = ModelKit::MeshChild(root->transform(), "FlagPole", Mesh::Cylinder(0.07f, 8, 8), nullptr,
                                               at + Vector3{0, 4, 0});
        auto mat = ModelKit::Surface();
        mat->mainTexture = cloth;
        mat->doubleSided = true;
        // The flag is 2.4 wide, so its inner edge is at 0.05, inside the pole's 0.07 radius, and
        // its top at 3.85 stays under the pole's end at 4.
        GameObject* flag = ModelKit::MeshChild(pole->transform(), "Flag", Mesh::Plane(2.4f, 1.5f), mat,
                                               {1.25f, 3.1f, 0}, {-90, 0, 0});
        flag->AddComponent<WindEffect>()->scrollSpeed = 0.8f;
    }
}

// The landing title and text typed out as the panel opens.
void TypedLanding(GameManager& gm) {
    UIManager* ui = gm.uiManRef.get();
    if (!ui || !ui->landingInstructionPanel) return;
    // The flag includes inactive objects, which the texts of a hidden panel are.
    for (Text* t : ui->landingInstructionPanel->GetComponentsInChildren<Text>(true)) {
        const std::string& n = t->gameObject()->name;
        // Other texts on the panel, matched by object name, keep their words from the start.
        if (n != "Title" && n != "Body") continue;
        auto* typer = t->gameObject()->AddComponent<AutoTyper>();
        typer->textBox = t;
        // The words must be handed over, and the font prepared, before the clear below empties the
        // box.
        typer->text = t->text;
        // Its panel is still hidden: the glyphs are rasterised now, not in the frame it opens.
        t->PrepareFont();
        t->text.clear();
    }
}

}  // namespace

void GamePlay3Effects::Build(GameManager& gm, const City& city) {
    // With no start place the signs and fans gather round the world origin.
    const CityPlace* start = city.placeRegistry ? city.placeRegistry->Find("PlayerStart") : nullptr;
    const Vector3 at = start ? start->position : Vector3{};
    Signs(city, at);
    RoofFans(city, at);
    BaseTurbinesAndFlags(city);
    TypedLanding(gm);
}

}  // namespace nh
