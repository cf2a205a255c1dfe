#include "content/models/OutfitModels.hpp"

#include <array>
#include <map>
#include <utility>

#include "content/models/HumanFigure.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/OutfitPiece.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/models/ShapeBuilder.hpp"
#include "engine/math/Random.hpp"
#include "game/menus/VehicleStats.hpp"

namespace nh {

namespace {

using F = HumanFigure;
using C = OutfitModels::Category;

struct BonePart {
    const char* bone;
    std::shared_ptr<Mesh> mesh;
    bool glow = false;
};
using Piece = std::vector<BonePart>;

const Color kDark = Color::FromBytes(28, 28, 32);
const Color kWhite = Color::FromBytes(240, 240, 236);
const Color kSilver = Color::FromBytes(196, 200, 206);
const Color kGold = Color::FromBytes(220, 180, 70);

// Sleeves, trouser legs and skin shells repeat on both sides; `both` adds the mirror.
void Both(Piece& p, const char* left, const char* right, const std::shared_ptr<Mesh>& m) {
    p.push_back({left, m});
    p.push_back({right, m});
}

// --- Skins -------------------------------------------------------------------------------

Piece FacePiece(int index) {
    static const Color skins[3] = {Color::FromBytes(236, 196, 164), Color::FromBytes(118, 78, 54),
                                   Color::FromBytes(212, 160, 120)};
    const Color skin = skins[index];
    const Color lips = Color::Lerp(skin, Color::FromBytes(150, 60, 60), 0.45f);
    Piece p;
    ShapeBuilder head;
    head.Sphere({0, 0.1f, 0.005f}, 0.113f, skin, {0.92f, 1.1f, 1.0f}, {}, 18);
    for (int s = -1; s <= 1; s += 2) {
        head.Box({s * 0.036f, 0.115f, 0.1f}, {0.032f, 0.018f, 0.012f}, kWhite);
        head.Box({s * 0.036f, 0.115f, 0.106f}, {0.015f, 0.016f, 0.006f}, Color::FromBytes(40, 30, 24));
        head.Sphere({s * 0.104f, 0.1f, 0.0f}, 0.026f, skin * 0.95f, {0.45f, 1.0f, 0.8f}, {}, 8);  // ears
    }
    head.Box({0, 0.083f, 0.113f}, {0.03f, 0.045f, 0.035f}, skin * 0.94f);  // nose
    head.Box({0, 0.045f, 0.104f}, {0.048f, 0.012f, 0.01f}, lips);
    switch (index) {
        case 0: {  // short brown hair with a side part
            const Color hair = Color::FromBytes(82, 52, 30);
            head.Sphere({0, 0.14f, -0.012f}, 0.12f, hair, {0.95f, 0.9f, 1.02f}, {-8, 0, 0}, 16);
            head.Box({-0.03f, 0.205f, 0.07f}, {0.12f, 0.04f, 0.06f}, hair, {-20, 0, 10});
            for (int s = -1; s <= 1; s += 2) head.Box({s * 0.036f, 0.139f, 0.104f}, {0.036f, 0.009f, 0.01f}, hair);
            break;
        }
        case 1: {  // shaved head, full black beard
            const Color hair = Color::FromBytes(24, 20, 18);
            head.Sphere({0, 0.03f, 0.055f}, 0.07f, hair, {1.35f, 0.95f, 0.85f}, {}, 12);
            head.Box({0, 0.058f, 0.108f}, {0.07f, 0.016f, 0.014f}, hair);  // moustache
            head.Box({0, 0.045f, 0.112f}, {0.04f, 0.01f, 0.006f}, lips);
            for (int s = -1; s <= 1; s += 2) {
                head.Box({s * 0.036f, 0.139f, 0.104f}, {0.04f, 0.012f, 0.012f}, hair);
                head.Box({s * 0.088f, 0.075f, 0.05f}, {0.02f, 0.08f, 0.05f}, hair);  // sideburns
            }
            break;
        }
        default: {  // neon mohawk, shaved sides, brow piercing
            const Color hair = Color::FromBytes(30, 230, 230);
            for (int i = 0; i < 5; ++i)
                head.Box({0, 0.225f + 0.012f * (i == 2), 0.07f - i * 0.045f}, {0.035f, 0.09f, 0.05f}, hair, {-10.0f + i * 12, 0, 0});
            head.Sphere({0, 0.15f, -0.01f}, 0.116f, skin * 0.8f, {0.93f, 0.85f, 1.0f}, {}, 14);  // stubble
            for (int s = -1; s <= 1; s += 2) head.Box({s * 0.036f, 0.139f, 0.104f}, {0.036f, 0.009f, 0.01f}, hair * 0.6f);
            head.Sphere({0.055f, 0.145f, 0.1f}, 0.006f, kSilver);
            break;
        }
    }
    p.push_back({F::Head, head.Build()});
    p.push_back({F::Neck, ShapeBuilder().Cylinder({0, 0.04f, 0}, 0.052f, 0.12f, skin, {}, 12).Build()});
    p.push_back({F::Chest, ShapeBuilder().Capsule({0, 0.17f, 0}, 0.094f, 0.47f, skin, {0, 0, 90}).Build()});
    Both(p, F::LeftUpperArm, F::RightUpperArm, ShapeBuilder().Capsule({0, -0.14f, 0}, 0.056f, 0.32f, skin).Build());
    Both(p, F::LeftLowerArm, F::RightLowerArm, ShapeBuilder().Capsule({0, -0.13f, 0}, 0.046f, 0.29f, skin).Build());
    Both(p, F::LeftHand, F::RightHand, ShapeBuilder().Box({0, -0.05f, 0}, {0.081f, 0.116f, 0.05f}, skin).Build());
    Both(p, F::LeftLowerLeg, F::RightLowerLeg, ShapeBuilder().Capsule({0, -0.2f, 0}, 0.062f, 0.46f, skin).Build());
    return p;
}

// --- Shirts and jackets ------------------------------------------------------------------

struct TopStyle {
    Color body, sleeve, trim;
    bool shoulders = true;
    int sleeves = 1;  // 0 none, 1 short, 2 long
    float grow = 0;   // jackets are worn over shirts
};

void Top(Piece& p, const TopStyle& s, ShapeBuilder& chestExtra, ShapeBuilder& spineExtra) {
    float g = s.grow;
    spineExtra.Box({0, 0.1f, 0}, {0.31f + g, 0.26f + g * 0.5f, 0.2f + g}, s.body);
    chestExtra.Box({0, 0.1f, 0}, {0.385f + g, 0.285f + g * 0.4f, 0.232f + g}, s.body);
    if (s.shoulders) chestExtra.Capsule({0, 0.17f, 0}, 0.1f + g * 0.5f, 0.49f + g, s.body, {0, 0, 90});
    p.push_back({F::Chest, chestExtra.Build()});
    p.push_back({F::Spine, spineExtra.Build()});
    if (s.sleeves == 1) {
        ShapeBuilder sl;
        sl.Capsule({0, -0.06f, 0}, 0.064f + g * 0.4f, 0.2f, s.sleeve);
        sl.Cylinder({0, -0.13f, 0}, 0.066f + g * 0.4f, 0.025f, s.trim, {}, 12);
        Both(p, F::LeftUpperArm, F::RightUpperArm, sl.Build());
    } else if (s.sleeves == 2) {
        Both(p, F::LeftUpperArm, F::RightUpperArm,
             ShapeBuilder().Capsule({0, -0.14f, 0}, 0.064f + g * 0.4f, 0.34f, s.sleeve).Build());
        ShapeBuilder lo;
        lo.Capsule({0, -0.12f, 0}, 0.054f + g * 0.4f, 0.27f, s.sleeve);
        lo.Cylinder({0, -0.245f, 0}, 0.057f + g * 0.4f, 0.04f, s.trim, {}, 12);
        Both(p, F::LeftLowerArm, F::RightLowerArm, lo.Build());
    }
}

Piece ShirtPiece(int index) {
    Piece p;
    ShapeBuilder chest, spine;
    TopStyle s;
    switch (index) {
        case 0:  // plain white tee
            s = {kWhite, kWhite, kWhite * 0.92f};
            chest.Cylinder({0, 0.245f, 0}, 0.064f, 0.03f, kWhite * 0.9f, {}, 12);
            break;
        case 1: {  // red and black stripes
            Color red = Color::FromBytes(200, 36, 40);
            s = {red, red, kDark};
            for (float y : {0.02f, 0.1f, 0.18f}) chest.Box({0, y, 0}, {0.392f, 0.035f, 0.238f}, kDark);
            for (float y : {0.04f, 0.14f}) spine.Box({0, y, 0}, {0.316f, 0.035f, 0.206f}, kDark);
            chest.Cylinder({0, 0.245f, 0}, 0.064f, 0.03f, kDark, {}, 12);
            break;
        }
        case 2: {  // teal resort shirt with flowers and a collar
            Color teal = Color::FromBytes(20, 150, 160);
            s = {teal, teal, teal * 0.8f};
            RandomSource rng(42);
            for (int i = 0; i < 14; ++i) {
                float x = rng.Range(-0.16f, 0.16f), y = rng.Range(-0.02f, 0.22f);
                chest.Box({x, y, 0.118f}, {0.03f, 0.03f, 0.006f}, Color::FromBytes(250, 210, 40), {0, 0, 45});
                chest.Box({x, y, -0.118f}, {0.03f, 0.03f, 0.006f}, Color::FromBytes(250, 120, 160), {0, 0, 45});
            }
            for (int side = -1; side <= 1; side += 2)
                chest.Box({side * 0.05f, 0.235f, 0.09f}, {0.09f, 0.05f, 0.02f}, kWhite, {-30, 0, side * 25.0f});
            for (int i = 0; i < 4; ++i) chest.Box({0, 0.2f - i * 0.06f, 0.118f}, {0.012f, 0.012f, 0.006f}, kWhite);
            break;
        }
        case 3: {  // black tank top with a neon chest flash
            s = {kDark, kDark, kDark};
            s.shoulders = false;
            s.sleeves = 0;
            chest.Box({0, 0.12f, 0.118f}, {0.2f, 0.04f, 0.006f}, Color::FromBytes(255, 40, 160), {0, 0, 20});
            chest.Box({0.02f, 0.06f, 0.118f}, {0.14f, 0.03f, 0.006f}, Color::FromBytes(40, 230, 255), {0, 0, 20});
            break;
        }
        default: {  // yellow sports jersey with green trim and a number panel
            Color yellow = Color::FromBytes(250, 204, 32), green = Color::FromBytes(20, 130, 60);
            s = {yellow, green, green};
            chest.Box({0, 0.1f, -0.118f}, {0.16f, 0.16f, 0.006f}, green);
            chest.Box({-0.035f, 0.1f, -0.122f}, {0.04f, 0.12f, 0.004f}, kWhite);
            chest.Box({0.035f, 0.1f, -0.122f}, {0.04f, 0.12f, 0.004f}, kWhite);
            chest.Box({0, 0.12f, 0.118f}, {0.08f, 0.06f, 0.006f}, green);
            chest.Cylinder({0, 0.245f, 0}, 0.064f, 0.03f, green, {}, 12);
            break;
        }
    }
    Top(p, s, chest, spine);
    return p;
}

Piece JacketPiece(int index) {
    Piece p;
    ShapeBuilder chest, spine;
    TopStyle s;
    s.sleeves = 2;
    s.grow = 0.03f;
    // An open front shows a darker line where the zip or buttons run.
    auto front = [&](const Color& c) {
        chest.Box({0, 0.08f, 0.135f}, {0.02f, 0.3f, 0.008f}, c);
        spine.Box({0, 0.1f, 0.118f}, {0.02f, 0.28f, 0.008f}, c);
    };
    switch (index) {
        case 0: {  // black leather biker jacket, silver zip, lapels
            Color black = Color::FromBytes(30, 28, 30);
            s.body = s.sleeve = black;
            s.trim = black * 0.8f;
            front(kSilver);
            for (int side = -1; side <= 1; side += 2)
                chest.Box({side * 0.07f, 0.18f, 0.134f}, {0.08f, 0.12f, 0.012f}, black * 1.4f, {0, 0, side * 20.0f});
            chest.Cylinder({0, 0.255f, 0}, 0.072f, 0.05f, black, {}, 12);
            spine.Box({0, 0.0f, 0}, {0.35f, 0.05f, 0.24f}, kSilver * 0.6f);
            break;
        }
        case 1: {  // red varsity jacket, white sleeves, letter patch
            Color red = Color::FromBytes(170, 28, 40);
            s.body = red;
            s.sleeve = kWhite;
            s.trim = red;
            front(kWhite);
            chest.Box({-0.1f, 0.13f, 0.135f}, {0.07f, 0.08f, 0.008f}, Color::FromBytes(250, 200, 40));
            chest.Cylinder({0, 0.255f, 0}, 0.072f, 0.04f, kWhite, {}, 12);
            spine.Box({0, -0.02f, 0}, {0.36f, 0.04f, 0.245f}, kWhite);
            break;
        }
        case 2: {  // olive bomber with an orange collar
            Color olive = Color::FromBytes(84, 94, 60);
            s.body = s.sleeve = olive;
            s.trim = kDark;
            front(kDark);
            chest.Cylinder({0, 0.255f, 0}, 0.075f, 0.05f, Color::FromBytes(240, 120, 30), {}, 12);
            chest.Box({-0.2f, 0.16f, 0}, {0.03f, 0.06f, 0.1f}, Color::FromBytes(240, 120, 30));  // sleeve pocket
            spine.Box({0, -0.02f, 0}, {0.36f, 0.05f, 0.245f}, kDark);
            break;
        }
        case 3: {  // denim jacket with chest pockets
            Color denim = Color::FromBytes(74, 112, 170);
            s.body = s.sleeve = denim;
            s.trim = denim * 0.8f;
            front(denim * 0.7f);
            for (int side = -1; side <= 1; side += 2)
                chest.Box({side * 0.09f, 0.14f, 0.135f}, {0.09f, 0.07f, 0.008f}, denim * 0.8f);
            chest.Cylinder({0, 0.255f, 0}, 0.072f, 0.04f, denim * 0.85f, {}, 12);
            break;
        }
        case 4: {  // hi-vis windbreaker with reflective bands
            Color neon = Color::FromBytes(210, 248, 40);
            s.body = s.sleeve = neon;
            s.trim = kSilver;
            front(kDark);
            for (float y : {0.02f, 0.18f}) chest.Box({0, y, 0}, {0.44f, 0.03f, 0.27f}, kSilver);
            spine.Box({0, 0.06f, 0}, {0.35f, 0.03f, 0.245f}, kSilver);
            break;
        }
        default: {  // purple hoodie: hood at the back, strings, pocket
            Color purple = Color::FromBytes(110, 50, 160);
            s.body = s.sleeve = purple;
            s.trim = purple * 0.8f;
            chest.Sphere({0, 0.27f, -0.11f}, 0.12f, purple * 0.9f, {1.1f, 0.8f, 0.9f}, {}, 12);
            for (int side = -1; side <= 1; side += 2)
                chest.Box({side * 0.04f, 0.15f, 0.135f}, {0.008f, 0.1f, 0.008f}, kWhite);
            spine.Box({0, 0.06f, 0.118f}, {0.2f, 0.1f, 0.012f}, purple * 0.85f);
            break;
        }
    }
    Top(p, s, chest, spine);
    return p;
}

// --- Trousers ----------------------------------------------------------------------------

Piece PentPiece(int index) {
    Piece p;
    Color c;
    bool shorts = false;
    ShapeBuilder pelvis, upper, lower;
    switch (index) {
        case 0:
            c = Color::FromBytes(52, 82, 142);  // jeans
            upper.Box({0.082f, -0.2f, 0}, {0.008f, 0.44f, 0.02f}, c * 1.3f);
            lower.Box({0.066f, -0.18f, 0}, {0.008f, 0.4f, 0.02f}, c * 1.3f);
            lower.Cylinder({0, -0.39f, 0}, 0.071f, 0.04f, c * 1.15f, {}, 12);
            break;
        case 1:
            c = Color::FromBytes(42, 42, 46);  // black cargo
            upper.Box({0.085f, -0.25f, 0}, {0.03f, 0.12f, 0.1f}, Color::FromBytes(60, 62, 54));
            lower.Box({0.07f, -0.1f, 0}, {0.02f, 0.08f, 0.08f}, Color::FromBytes(60, 62, 54));
            break;
        case 2:
            c = Color::FromBytes(196, 168, 116);  // khaki shorts
            shorts = true;
            upper.Cylinder({0, -0.27f, 0}, 0.092f, 0.03f, c * 0.85f, {}, 12);
            break;
        case 3:
            c = Color::FromBytes(190, 30, 42);  // track pants with stripes
            upper.Box({0.086f, -0.2f, 0}, {0.01f, 0.46f, 0.03f}, kWhite);
            lower.Box({0.068f, -0.19f, 0}, {0.01f, 0.42f, 0.03f}, kWhite);
            break;
        default: {
            c = Color::FromBytes(96, 104, 64);  // camo
            RandomSource rng(7);
            for (int i = 0; i < 9; ++i) {
                Color patch = i % 2 ? Color::FromBytes(60, 66, 40) : Color::FromBytes(130, 110, 76);
                float a = rng.Range(0.0f, 6.28f);
                upper.Sphere({std::cos(a) * 0.08f, rng.Range(-0.42f, 0.0f), std::sin(a) * 0.08f}, 0.04f, patch, {1, 1.6f, 1}, {}, 8);
                float b = rng.Range(0.0f, 6.28f);
                lower.Sphere({std::cos(b) * 0.064f, rng.Range(-0.38f, 0.0f), std::sin(b) * 0.064f}, 0.032f, patch, {1, 1.6f, 1}, {}, 8);
            }
            break;
        }
    }
    pelvis.Box({0, 0.01f, 0}, {0.345f, 0.18f, 0.225f}, c);
    pelvis.Box({0, 0.08f, 0}, {0.352f, 0.035f, 0.232f}, index == 3 ? kWhite : kDark);
    if (index != 3) pelvis.Box({0, 0.08f, 0.117f}, {0.04f, 0.03f, 0.006f}, index == 1 ? kSilver : kGold);
    p.push_back({F::Hips, pelvis.Build()});
    if (shorts) upper.Capsule({0, -0.14f, 0}, 0.09f, 0.34f, c);
    else upper.Capsule({0, -0.21f, 0}, 0.085f, 0.5f, c);
    Both(p, F::LeftUpperLeg, F::RightUpperLeg, upper.Build());
    if (!shorts) {
        lower.Capsule({0, -0.19f, 0}, 0.068f, 0.44f, c);
        Both(p, F::LeftLowerLeg, F::RightLowerLeg, lower.Build());
    }
    return p;
}

// --- Masks, hats, glasses ----------------------------------------------------------------

Piece MaskPiece(int index) {
    Piece p;
    ShapeBuilder m;
    bool glow = false;
    switch (index) {
        case 0: {  // black bandana with white dots
            Color cloth = Color::FromBytes(24, 24, 30);
            m.Sphere({0, 0.06f, 0.02f}, 0.112f, cloth, {0.97f, 0.6f, 1.05f}, {}, 14);
            m.Box({0, 0.0f, 0.09f}, {0.09f, 0.09f, 0.02f}, cloth, {0, 0, 45});
            RandomSource rng(3);
            for (int i = 0; i < 8; ++i)
                m.Box({rng.Range(-0.06f, 0.06f), rng.Range(0.03f, 0.09f), 0.116f}, {0.01f, 0.01f, 0.004f}, kWhite);
            break;
        }
        case 1: {  // white hockey mask
            Color shell = Color::FromBytes(236, 234, 226);
            m.Sphere({0, 0.1f, 0.07f}, 0.118f, shell, {0.88f, 1.08f, 0.55f}, {}, 16);
            for (int s = -1; s <= 1; s += 2) {
                m.Box({s * 0.036f, 0.118f, 0.128f}, {0.036f, 0.022f, 0.01f}, kDark);
                m.Box({s * 0.045f, 0.16f, 0.12f}, {0.02f, 0.03f, 0.01f}, Color::FromBytes(200, 30, 30), {0, 0, s * 30.0f});
            }
            for (int i = 0; i < 6; ++i) m.Box({(i % 3 - 1) * 0.02f, 0.05f - (i / 3) * 0.02f, 0.128f}, {0.008f, 0.008f, 0.008f}, kDark);
            break;
        }
        case 2: {  // skull
            Color bone = Color::FromBytes(230, 226, 206);
            m.Sphere({0, 0.1f, 0.065f}, 0.118f, bone, {0.9f, 1.1f, 0.6f}, {}, 16);
            for (int s = -1; s <= 1; s += 2) m.Sphere({s * 0.038f, 0.118f, 0.125f}, 0.026f, kDark, {1, 0.9f, 0.4f}, {}, 10);
            m.Box({0, 0.082f, 0.131f}, {0.025f, 0.025f, 0.008f}, kDark, {0, 0, 45});
            for (int i = 0; i < 6; ++i) m.Box({-0.03f + i * 0.012f, 0.045f, 0.128f}, {0.006f, 0.022f, 0.008f}, kDark);
            break;
        }
        case 3: {  // gas mask with filters
            Color rubber = Color::FromBytes(50, 54, 52);
            m.Sphere({0, 0.09f, 0.06f}, 0.118f, rubber, {0.92f, 1.0f, 0.65f}, {}, 16);
            for (int s = -1; s <= 1; s += 2) {
                m.Cylinder({s * 0.038f, 0.12f, 0.128f}, 0.028f, 0.015f, Color::FromBytes(120, 170, 160), {90, 0, 0}, 12);
                m.Cylinder({s * 0.05f, 0.03f, 0.12f}, 0.03f, 0.06f, Color::FromBytes(90, 92, 80), {70, s * -30.0f, 0}, 12);
            }
            m.Cylinder({0, 0.045f, 0.13f}, 0.025f, 0.03f, kDark, {90, 0, 0}, 10);
            break;
        }
        case 4: {  // red balaclava with an eye slot
            Color knit = Color::FromBytes(176, 24, 30);
            m.Sphere({0, 0.11f, 0.0f}, 0.12f, knit, {0.95f, 1.08f, 1.02f}, {}, 16);
            m.Box({0, 0.116f, 0.108f}, {0.11f, 0.034f, 0.03f}, Color::FromBytes(230, 190, 160));
            m.Box({0, 0.045f, 0.116f}, {0.04f, 0.02f, 0.01f}, kDark);
            break;
        }
        default: {  // cyber visor: black plate with glowing strips
            glow = true;
            m.Sphere({0, 0.1f, 0.07f}, 0.117f, Color::FromBytes(18, 18, 24), {0.9f, 1.0f, 0.55f}, {}, 16);
            m.Box({0, 0.118f, 0.13f}, {0.15f, 0.018f, 0.01f}, Color::FromBytes(40, 240, 255));
            for (int i = 0; i < 3; ++i) m.Box({0, 0.055f - i * 0.015f, 0.127f}, {0.06f - i * 0.012f, 0.005f, 0.008f}, Color::FromBytes(255, 40, 200));
            break;
        }
    }
    p.push_back({F::Head, m.Build(), glow});
    return p;
}

Piece HatPiece(int index) {
    Piece p;
    ShapeBuilder h;
    switch (index) {
        case 0: {  // red baseball cap
            Color red = Color::FromBytes(200, 32, 36);
            h.Sphere({0, 0.17f, -0.005f}, 0.122f, red, {0.97f, 0.6f, 1.05f}, {}, 16);
            h.Box({0, 0.168f, 0.13f}, {0.17f, 0.012f, 0.12f}, red * 0.85f, {-8, 0, 0});
            h.Sphere({0, 0.245f, 0}, 0.012f, kWhite);
            h.Box({0, 0.2f, 0.115f}, {0.05f, 0.03f, 0.006f}, kWhite, {-30, 0, 0});
            break;
        }
        case 1: {  // teal beanie with a pom-pom
            Color knit = Color::FromBytes(30, 120, 130);
            h.Sphere({0, 0.165f, -0.01f}, 0.123f, knit, {0.98f, 0.78f, 1.04f}, {}, 16);
            h.Cylinder({0, 0.135f, -0.005f}, 0.119f, 0.045f, knit * 0.8f, {-6, 0, 0}, 16);
            h.Sphere({0, 0.265f, -0.01f}, 0.035f, kWhite);
            break;
        }
        default: {  // grey fedora with a black band
            Color felt = Color::FromBytes(110, 110, 116);
            h.Cylinder({0, 0.17f, 0}, 0.19f, 0.014f, felt, {-4, 0, 0}, 20);
            h.Frustum({0, 0.23f, 0}, 0.112f, 0.095f, 0.12f, felt, {}, {1, 1, 1.1f}, 16);
            h.Frustum({0, 0.195f, 0}, 0.114f, 0.11f, 0.03f, kDark, {}, {1.01f, 1, 1.11f}, 16);
            break;
        }
    }
    p.push_back({F::Head, h.Build()});
    return p;
}

Piece GlassesPiece(int index) {
    Piece p;
    ShapeBuilder g;
    bool glow = false;
    switch (index) {
        case 0:  // gold aviators
            for (int s = -1; s <= 1; s += 2)
                g.Sphere({s * 0.04f, 0.11f, 0.118f}, 0.027f, Color::FromBytes(30, 36, 40), {1.1f, 0.9f, 0.3f}, {}, 12);
            g.Box({0, 0.126f, 0.121f}, {0.14f, 0.006f, 0.006f}, kGold);
            for (int s = -1; s <= 1; s += 2) g.Box({s * 0.098f, 0.12f, 0.06f}, {0.005f, 0.005f, 0.11f}, kGold);
            break;
        case 1:  // round black frames
            for (int s = -1; s <= 1; s += 2) {
                g.Cylinder({s * 0.038f, 0.115f, 0.118f}, 0.026f, 0.008f, kDark, {90, 0, 0}, 16);
                g.Cylinder({s * 0.038f, 0.115f, 0.121f}, 0.021f, 0.006f, Color::FromBytes(180, 210, 230), {90, 0, 0}, 16);
                g.Box({s * 0.098f, 0.118f, 0.06f}, {0.005f, 0.005f, 0.11f}, kDark);
            }
            g.Box({0, 0.118f, 0.12f}, {0.03f, 0.005f, 0.005f}, kDark);
            break;
        default:  // neon shades
            glow = true;
            g.Box({0, 0.115f, 0.119f}, {0.17f, 0.035f, 0.014f}, Color::FromBytes(255, 40, 190));
            g.Box({0, 0.115f, 0.125f}, {0.15f, 0.008f, 0.004f}, Color::FromBytes(255, 230, 255));
            for (int s = -1; s <= 1; s += 2) g.Box({s * 0.098f, 0.118f, 0.06f}, {0.005f, 0.008f, 0.11f}, Color::FromBytes(255, 40, 190));
            break;
    }
    p.push_back({F::Head, g.Build(), glow});
    return p;
}

// Each piece's meshes are made once and shared by every figure that wears it.
const Piece& PieceOf(C c, int index) {
    static std::map<std::pair<int, int>, Piece> cache;
    auto key = std::make_pair(int(c), index);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Piece p;
    switch (c) {
        case C::Shirt: p = ShirtPiece(index); break;
        case C::Pent: p = PentPiece(index); break;
        case C::Face: p = FacePiece(index); break;
        case C::Jacket: p = JacketPiece(index); break;
        case C::Mask: p = MaskPiece(index); break;
        case C::Hat: p = HatPiece(index); break;
        case C::Glasses: p = GlassesPiece(index); break;
    }
    return cache[key] = std::move(p);
}

std::vector<Ref<GameObject>>& ListOf(PlayerParts& parts, C c) {
    switch (c) {
        case C::Shirt: return parts.shirts;
        case C::Pent: return parts.pents;
        case C::Face: return parts.faces;
        case C::Jacket: return parts.jackets;
        case C::Mask: return parts.masks;
        case C::Hat: return parts.hats;
        default: return parts.glasses;
    }
}

int WornIndex(const OutfitModels::Worn& w, C c) {
    switch (c) {
        case C::Shirt: return w.shirt;
        case C::Pent: return w.pent;
        case C::Face: return w.face;
        case C::Jacket: return w.jacket;
        case C::Mask: return w.mask;
        case C::Hat: return w.hat;
        default: return w.glasses;
    }
}

// The figure's own hair, nose and eyes would poke through the skins' heads.
void HideBaseFace(GameObject& root) {
    for (const char* n : {"HairMesh", "NoseMesh", "LeftEyeMesh", "RightEyeMesh"})
        if (Transform* t = HumanFigure::Find(root, n)) t->gameObject()->SetActive(false);
}

}  // namespace

int OutfitModels::Count(Category c) {
    static const int counts[kCategoryCount] = {5, 5, 3, 6, 6, 3, 3};
    return counts[int(c)];
}

const char* OutfitModels::CategoryName(Category c) {
    static const char* names[kCategoryCount] = {"Shirt", "Pent", "Face", "Jacket", "Mask", "Hat", "Glasses"};
    return names[int(c)];
}

int OutfitModels::Price(Category c, int index) {
    static const std::array<std::vector<int>, kCategoryCount> prices = {{
        {0, 150, 250, 400, 600},
        {0, 150, 200, 350, 500},
        {0, 800, 1200},
        {300, 450, 500, 600, 750, 900},
        {100, 150, 250, 300, 350, 600},
        {120, 180, 300},
        {100, 150, 250},
    }};
    const auto& list = prices[size_t(c)];
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : 0;
}

GameObject* OutfitModels::BuildPiece(GameObject& root, Transform* holder, Category c, int index,
                                     const std::shared_ptr<Material>& material) {
    std::string name = std::string(CategoryName(c)) + std::to_string(index);
    GameObject* piece = ModelKit::Child(holder ? holder : root.transform(), name);
    auto* op = piece->AddComponent<OutfitPiece>();
    std::shared_ptr<Material> glow;
    for (const BonePart& bp : PieceOf(c, index)) {
        Transform* bone = HumanFigure::Find(root, bp.bone);
        if (!bone) continue;
        if (bp.glow && !glow) glow = ModelKit::Glow(Color::white());
        GameObject* part = ModelKit::MeshChild(bone, name + "_" + bp.bone, bp.mesh, bp.glow ? glow : material);
        part->layer = root.layer;
        op->parts.push_back(part);
    }
    return piece;
}

void OutfitModels::BuildWardrobe(GameObject& root, PlayerParts& parts, const Worn& worn) {
    HideBaseFace(root);
    GameObject* outfit = ModelKit::Child(root, "Outfit");
    auto material = ModelKit::Surface();
    for (int ci = 0; ci < kCategoryCount; ++ci) {
        auto c = Category(ci);
        GameObject* group = ModelKit::Child(*outfit, std::string(CategoryName(c)) + "s");
        auto& list = ListOf(parts, c);
        int wornIndex = WornIndex(worn, c);
        for (int i = 0; i < Count(c); ++i) {
            GameObject* piece = BuildPiece(root, group->transform(), c, i, material);
            piece->AddComponent<VehicleStats>()->pointsPrice = Price(c, i);
            list.push_back(piece);
            if (i != wornIndex) {
                piece->SetActive(false);
                for (auto& part : piece->GetComponent<OutfitPiece>()->parts) part->SetActive(false);
            }
        }
    }
}

void OutfitModels::Dress(GameObject& root, const Worn& worn) {
    auto material = ModelKit::Surface();
    GameObject* outfit = ModelKit::Child(root, "Outfit");
    if (worn.face >= 0) HideBaseFace(root);
    for (int ci = 0; ci < kCategoryCount; ++ci) {
        auto c = Category(ci);
        int i = WornIndex(worn, c);
        if (i >= 0 && i < Count(c)) BuildPiece(root, outfit->transform(), c, i, material);
    }
}

}  // namespace nh
