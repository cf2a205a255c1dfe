/*
 * Builds the clothes, faces, masks, hats and glasses a human figure can wear, out of simple shapes
 * and colours laid on the body. A builder per category turns an index into a recipe of meshes by
 * bone and coats by body region, and PieceOf keeps that recipe so figures share its meshes.
 * BuildPiece then hangs the meshes on one figure's bones and hands the coats to its skinned body.
 * BuildWardrobe does this for the whole catalogue and hides what is not worn, while Dress builds
 * the worn pieces alone. The figure's bones must exist first, since a part whose bone is not found
 * is skipped.
 */
#include "content/models/OutfitModels.hpp"

#include <array>
#include <map>
#include <utility>

#include "content/models/HumanFigure.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/OutfitPiece.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/models/ShapeBuilder.hpp"
#include "content/models/SkinnedBody.hpp"
#include "engine/math/Random.hpp"
#include "game/menus/VehicleStats.hpp"

namespace nh {

namespace {

using F = HumanFigure;
using C = OutfitModels::Category;

// One mesh in the local space of the bone it hangs from. With `glow` set, BuildPiece gives it the
// glowing material instead of the one passed in by the caller; the flag covers the whole mesh.
struct BonePart {
    const char* bone;
    std::shared_ptr<Mesh> mesh;
    bool glow = false;
};
// Rigid parts on bones, and the colours and hair the piece lays on the body.
struct Piece : std::vector<BonePart> {
    std::vector<BodyPaint::Coat> coats;
    // A BodyMesh::HairStyle as a number, or -1 when the piece leaves the hair alone. BuildPiece
    // makes a BodyPaint if there are coats or this is 0 or more.
    int hair = -1;
    int layer = 0;  // skins under trousers and shirts, shirts under jackets
    bool skin = false;  // a skin tone, laid only where the figure shows skin
};
using R = BodyMesh::Region;

// A band of cloth round the torso (stripes, belts) at `y` metres above the bone at `boneY`.
void Band(ShapeBuilder& b, float boneY, float y, float height, const Color& c, float grow = 0.006f) {
    // The torso's outline is looked up at the height above the ground, boneY + y, while the shape
    // itself is placed at y from the bone. The ring is round with radius rx and is squeezed by rz
    // / rx in depth, which gives the torso's oval. `grow` lifts it off the surface: shirts use 6
    // mm and jackets pass 12 mm, so a jacket's band lies outside a shirt's stripe at the same
    // height.
    BodyMesh::Section s = BodyMesh::TorsoSection(boneY + y);
    float rx = s.rx + grow, rz = s.rz + grow;
    b.Frustum({0, y, s.z}, rx, rx, height, c, {}, {1, 1, rz / rx}, 20);
}
// Heights of the spine and chest bones for Band, 0.1 m and 0.32 m above the hips. They have to
// agree with the figure's skeleton, or bands take their width from the wrong slice of the torso.
constexpr float kSpineY = HumanFigure::kHipsHeight + 0.1f, kChestY = HumanFigure::kHipsHeight + 0.32f;

const Color kDark = Color::FromBytes(28, 28, 32);
const Color kWhite = Color::FromBytes(240, 240, 236);
const Color kSilver = Color::FromBytes(196, 200, 206);
const Color kGold = Color::FromBytes(220, 180, 70);

// Sleeves, trouser legs and skin shells repeat on both sides; `both` adds the mirror.
void Both(Piece& p, const char* left, const char* right, const std::shared_ptr<Mesh>& m) {
    // Both bones get the same mesh, unflipped, so its x points the same way on the left and the
    // right. A shape that must differ between the sides needs two meshes, as the track pants'
    // stripes do.
    p.push_back({left, m});
    p.push_back({right, m});
}

// --- Skins -------------------------------------------------------------------------------

Piece FacePiece(int index) {
    // `index` must be 0 to 2: the table is read before the switch, so the default case below
    // serves index 2 and is no catch-all.
    static const Color skins[3] = {Color::FromBytes(236, 196, 164), Color::FromBytes(118, 78, 54),
                                   Color::FromBytes(212, 160, 120)};
    const Color skin = skins[index];
    // Mixed from the skin itself, 45% of the way to a dull red, so the lips follow the tone of the
    // face.
    const Color lips = Color::Lerp(skin, Color::FromBytes(150, 60, 60), 0.45f);
    Piece p;
    p.skin = true;
    // The skin shows wherever clothes leave the body bare.
    for (R r : {R::Skin, R::Hand, R::LowerArm, R::UpperArm, R::Shoulder, R::Chest, R::Belly, R::Pelvis, R::Thigh, R::Knee,
                R::Shin})
        p.coats.push_back({r, skin});
    p.coats.push_back({R::Nose, skin * 0.94f});
    p.coats.push_back({R::Lips, lips});
    ShapeBuilder head;
    switch (index) {
        case 0: {  // short brown hair with a side part
            const Color hair = Color::FromBytes(82, 52, 30);
            p.hair = int(BodyMesh::HairStyle::Short);
            p.coats.push_back({R::Hair, hair});
            p.coats.push_back({R::Brow, hair});
            head.Sphere({-0.02f, 0.2f, 0.06f}, 0.06f, hair, {1.2f, 0.45f, 0.7f}, {-15, 0, 10}, 12);
            break;
        }
        case 1: {  // shaved head, full black beard
            const Color hair = Color::FromBytes(24, 20, 18);
            p.hair = int(BodyMesh::HairStyle::Shaved);
            // A shaved head still paints the hair region: skin with 30% of the hair colour mixed
            // in reads as stubble.
            p.coats.push_back({R::Hair, Color::Lerp(skin, hair, 0.3f)});
            p.coats.push_back({R::Brow, hair});
            head.Sphere({0, 0.028f, 0.052f}, 0.07f, hair, {1.3f, 0.92f, 0.88f}, {}, 14);
            head.Sphere({0, 0.06f, 0.1f}, 0.03f, hair, {1.2f, 0.3f, 0.45f}, {}, 10);  // moustache
            for (int s = -1; s <= 1; s += 2) head.Box({s * 0.087f, 0.078f, 0.045f}, {0.014f, 0.07f, 0.04f}, hair);  // sideburns
            break;
        }
        default: {  // neon mohawk, shaved sides, brow piercing
            const Color hair = Color::FromBytes(30, 230, 230);
            p.hair = int(BodyMesh::HairStyle::Shaved);
            p.coats.push_back({R::Hair, skin * 0.8f});
            p.coats.push_back({R::Brow, hair * 0.6f});
            // Five slabs run from z 0.07 at the front to -0.11 at the back and lean from -10 to 38
            // degrees, fanning over the skull. The comparison counts as 1 for the middle slab
            // alone, which raises it by 12 mm.
            for (int i = 0; i < 5; ++i)
                head.Box({0, 0.225f + 0.012f * (i == 2), 0.07f - i * 0.045f}, {0.03f, 0.09f, 0.05f}, hair, {-10.0f + i * 12, 0, 0});
            head.Sphere({0.055f, 0.145f, 0.1f}, 0.006f, kSilver);
            break;
        }
    }
    p.push_back({F::Head, head.Build()});
    return p;
}

// --- Shirts and jackets ------------------------------------------------------------------

struct TopStyle {
    // What Top needs to know about a garment. With `shoulders` false the shoulders get no coat and
    // stay bare. Any `grow` above 0 marks a jacket, which decides the layer, and it also widens
    // the cuffs.
    Color body, sleeve, trim;
    bool shoulders = true;
    int sleeves = 1;  // 0 none, 1 short, 2 long
    float grow = 0;   // jackets are worn over shirts
};

// Turns a style into coats and parts for a shirt or a jacket. The extra shapes are baked into
// meshes here, so callers must add everything to the two builders before calling it. An empty
// builder adds no part.
void Top(Piece& p, const TopStyle& s, ShapeBuilder& chestExtra, ShapeBuilder& spineExtra) {
    const bool jacket = s.grow > 0;
    p.layer = jacket ? 2 : 1;
    for (R r : {R::Chest, R::Belly}) p.coats.push_back({r, s.body});
    // Shoulders take the sleeve's colour when there is a sleeve, as with the varsity jacket's
    // white sleeves on a red body. A sleeveless top that covers the shoulders would use the body
    // colour.
    if (s.shoulders) p.coats.push_back({R::Shoulder, s.sleeves > 0 ? s.sleeve : s.body});
    if (s.sleeves == 2)
        for (R r : {R::UpperArm, R::LowerArm}) p.coats.push_back({r, s.sleeve});
    if (!chestExtra.empty()) p.push_back({F::Chest, chestExtra.Build()});
    if (!spineExtra.empty()) p.push_back({F::Spine, spineExtra.Build()});
    // Only part of the growth goes to the cuffs: a jacket's 0.03 adds 9 mm, so its long cuff has a
    // radius of 0.045 instead of 0.036.
    const float g = s.grow * 0.3f;
    // A short sleeve is just the shoulder's coat plus this ring. The upper arm gets no coat from
    // the shirt, so the face's skin tone can show below the hem.
    if (s.sleeves == 1) {
        // The hem of a short sleeve.
        Both(p, F::LeftUpperArm, F::RightUpperArm,
             ShapeBuilder().Cylinder({0, -0.12f, 0}, 0.056f + g, 0.02f, s.trim, {}, 12).Build());
    } else if (s.sleeves == 2) {
        Both(p, F::LeftLowerArm, F::RightLowerArm,
             ShapeBuilder().Cylinder({0, -0.235f, 0.01f}, 0.036f + g, 0.035f, s.trim, {}, 12).Build());
    }
}

// Picks the style and adds the details to the chest and spine builders, then lets Top assemble
// them. Index 4 is the default case, so an index outside 0 to 4 would also give the jersey.
Piece ShirtPiece(int index) {
    Piece p;
    ShapeBuilder chest, spine;
    TopStyle s;
    switch (index) {
        case 0:  // plain white tee
            // Assigning three colours in braces puts the other fields at their defaults: covered
            // shoulders, short sleeves and no growth.
            s = {kWhite, kWhite, kWhite * 0.92f};
            chest.Cylinder({0, 0.245f, 0}, 0.064f, 0.03f, kWhite * 0.9f, {}, 12);
            break;
        case 1: {  // red and black stripes
            Color red = Color::FromBytes(200, 36, 40);
            s = {red, red, kDark};
            // The stripes are split between two bones so that they bend with the torso. Measured
            // from the hips, the spine's lie at 0.14 and 0.24 m and the chest's at 0.34, 0.42 and
            // 0.50 m, which reads as one run.
            for (float y : {0.02f, 0.1f, 0.18f}) Band(chest, kChestY, y, 0.035f, kDark);
            for (float y : {0.04f, 0.14f}) Band(spine, kSpineY, y, 0.035f, kDark);
            chest.Cylinder({0, 0.245f, 0}, 0.064f, 0.03f, kDark, {}, 12);
            break;
        }
        case 2: {  // teal resort shirt with flowers and a collar
            Color teal = Color::FromBytes(20, 150, 160);
            s = {teal, teal, teal * 0.8f};
            // The fixed seed gives the same flowers in each run. Another draw added inside the
            // loop would shift all the flowers after it.
            RandomSource rng(42);
            for (int i = 0; i < 14; ++i) {
                float x = rng.Range(-0.1f, 0.1f), y = rng.Range(-0.02f, 0.2f);
                // Each draw places two diamonds, a yellow one on the front and a pink one at the
                // same spot on the back.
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
            // These must follow the brace assignment, which would set them back to covered
            // shoulders and short sleeves.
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
            // The white bars sit 4 mm further out than the green panel, so they show on top of it
            // instead of being buried in it.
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

// Works like ShirtPiece, with long sleeves and growth set for all the styles. Index 5 is the
// default case.
Piece JacketPiece(int index) {
    Piece p;
    ShapeBuilder chest, spine;
    TopStyle s;
    // Set before the switch, so the cases fill in colours field by field. Assigning a whole style
    // in braces there would reset both values, and Top would then treat the jacket as a
    // short-sleeved shirt on layer 1.
    s.sleeves = 2;
    s.grow = 0.03f;
    // An open front shows a darker line where the zip or buttons run.
    auto front = [&](const Color& c) {
        // The line is two strips, one on each bone, so that it follows the torso when it bends.
        // Measured from the hips, the chest strip covers 0.25 to 0.55 m and the spine strip 0.06
        // to 0.34 m; the 9 cm they share keeps a gap from opening.
        chest.Box({0, 0.08f, 0.124f}, {0.02f, 0.3f, 0.008f}, c);
        spine.Box({0, 0.1f, 0.118f}, {0.02f, 0.28f, 0.008f}, c);
    };
    switch (index) {
        case 0: {  // black leather biker jacket, silver zip, lapels
            Color black = Color::FromBytes(30, 28, 30);
            s.body = s.sleeve = black;
            s.trim = black * 0.8f;
            front(kSilver);
            for (int side = -1; side <= 1; side += 2)
                chest.Box({side * 0.07f, 0.18f, 0.123f}, {0.08f, 0.12f, 0.012f}, black * 1.4f, {0, 0, side * 20.0f});
            chest.Cylinder({0, 0.255f, 0}, 0.072f, 0.05f, black, {}, 12);
            Band(spine, kSpineY, 0.0f, 0.05f, kSilver * 0.6f, 0.012f);
            break;
        }
        case 1: {  // red varsity jacket, white sleeves, letter patch
            Color red = Color::FromBytes(170, 28, 40);
            s.body = red;
            s.sleeve = kWhite;
            s.trim = red;
            front(kWhite);
            chest.Box({-0.1f, 0.13f, 0.124f}, {0.07f, 0.08f, 0.008f}, Color::FromBytes(250, 200, 40));
            chest.Cylinder({0, 0.255f, 0}, 0.072f, 0.04f, kWhite, {}, 12);
            Band(spine, kSpineY, -0.02f, 0.04f, kWhite, 0.012f);
            break;
        }
        case 2: {  // olive bomber with an orange collar
            Color olive = Color::FromBytes(84, 94, 60);
            s.body = s.sleeve = olive;
            s.trim = kDark;
            front(kDark);
            chest.Cylinder({0, 0.255f, 0}, 0.075f, 0.05f, Color::FromBytes(240, 120, 30), {}, 12);
            chest.Box({-0.2f, 0.16f, 0}, {0.03f, 0.06f, 0.1f}, Color::FromBytes(240, 120, 30));  // sleeve pocket
            Band(spine, kSpineY, -0.02f, 0.05f, kDark, 0.012f);
            break;
        }
        case 3: {  // denim jacket with chest pockets
            Color denim = Color::FromBytes(74, 112, 170);
            s.body = s.sleeve = denim;
            s.trim = denim * 0.8f;
            front(denim * 0.7f);
            for (int side = -1; side <= 1; side += 2)
                chest.Box({side * 0.09f, 0.14f, 0.124f}, {0.09f, 0.07f, 0.008f}, denim * 0.8f);
            chest.Cylinder({0, 0.255f, 0}, 0.072f, 0.04f, denim * 0.85f, {}, 12);
            break;
        }
        case 4: {  // hi-vis windbreaker with reflective bands
            Color neon = Color::FromBytes(210, 248, 40);
            s.body = s.sleeve = neon;
            s.trim = kSilver;
            front(kDark);
            for (float y : {0.02f, 0.18f}) Band(chest, kChestY, y, 0.03f, kSilver, 0.012f);
            Band(spine, kSpineY, 0.06f, 0.03f, kSilver, 0.012f);
            break;
        }
        // The one jacket that does not call `front`, so it reads as a closed pullover.
        default: {  // purple hoodie: hood at the back, strings, pocket
            Color purple = Color::FromBytes(110, 50, 160);
            s.body = s.sleeve = purple;
            s.trim = purple * 0.8f;
            chest.Sphere({0, 0.27f, -0.11f}, 0.12f, purple * 0.9f, {1.1f, 0.8f, 0.9f}, {}, 12);
            for (int side = -1; side <= 1; side += 2)
                chest.Box({side * 0.04f, 0.15f, 0.124f}, {0.008f, 0.1f, 0.008f}, kWhite);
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
    // The same layer as shirts. The two do not compete, as trousers paint the pelvis and legs
    // while Top paints the torso and arms.
    p.layer = 1;
    Color c;
    bool shorts = false;
    ShapeBuilder pelvis, upper, lower;
    switch (index) {
        case 0:
            c = Color::FromBytes(52, 82, 142);  // jeans with turned-up hems
            lower.Cylinder({0, -0.385f, 0}, 0.041f, 0.03f, c * 1.15f, {}, 12);
            break;
        case 1:
            c = Color::FromBytes(42, 42, 46);  // black cargo
            upper.Box({0.085f, -0.25f, 0}, {0.03f, 0.12f, 0.1f}, Color::FromBytes(60, 62, 54));
            lower.Box({0.062f, -0.1f, 0}, {0.02f, 0.08f, 0.08f}, Color::FromBytes(60, 62, 54));
            break;
        case 2:
            c = Color::FromBytes(196, 168, 116);  // khaki shorts
            shorts = true;
            upper.Cylinder({0, -0.29f, 0}, 0.074f, 0.025f, c * 0.85f, {}, 12);
            break;
        case 3:
            c = Color::FromBytes(190, 30, 42);  // track pants with stripes down the outside
            // The stripes belong on the outside of the leg, at opposite x on the two sides, so
            // each leg gets its own meshes. They go straight into the piece; `upper` and `lower`
            // stay empty and the shared step at the end passes over them.
            for (int side = -1; side <= 1; side += 2) {
                ShapeBuilder up, low;
                // Short pieces that follow the leg as it narrows.
                for (float y = -0.03f; y > -0.42f; y -= 0.06f)
                    up.Box({side * (0.086f - 0.028f * (-y / 0.42f)), y, 0}, {0.01f, 0.062f, 0.026f}, kWhite);
                for (float y = -0.03f; y > -0.36f; y -= 0.06f)
                    low.Box({side * (0.06f - 0.022f * (-y / 0.38f)), y, 0}, {0.01f, 0.062f, 0.024f}, kWhite);
                p.push_back({side > 0 ? F::RightUpperLeg : F::LeftUpperLeg, up.Build()});
                p.push_back({side > 0 ? F::RightLowerLeg : F::LeftLowerLeg, low.Build()});
            }
            break;
        default: {
            c = Color::FromBytes(96, 104, 64);  // camo
            // A fixed seed keeps the camouflage the same in each run. The order of the four draws
            // in the loop is part of the pattern.
            RandomSource rng(7);
            for (int i = 0; i < 9; ++i) {
                Color patch = i % 2 ? Color::FromBytes(60, 66, 40) : Color::FromBytes(130, 110, 76);
                // On the leg's surface, which narrows toward the knee and the ankle.
                float a = rng.Range(0.0f, 6.28f), y = rng.Range(-0.42f, 0.0f);
                // The thigh's radius at this height, less 12 mm to sink the blob so that only its
                // outer part shows. At y -0.21 that is 0.082 - 0.014 - 0.012 = 0.056. The lower
                // leg uses the same sum with its own taper and 10 mm.
                float r = 0.082f - 0.028f * (-y / 0.42f) - 0.012f;
                upper.Sphere({std::cos(a) * r, y, std::sin(a) * r}, 0.03f, patch, {1, 1.6f, 1}, {}, 8);
                float b = rng.Range(0.0f, 6.28f), yl = rng.Range(-0.38f, 0.0f);
                float rl = 0.058f - 0.02f * (-yl / 0.38f) - 0.01f;
                lower.Sphere({std::cos(b) * rl, yl, std::sin(b) * rl}, 0.025f, patch, {1, 1.6f, 1}, {}, 8);
            }
            break;
        }
    }
    for (R r : {R::Pelvis, R::Thigh}) p.coats.push_back({r, c});
    // Shorts still lay a coat on the knee and shin, but a clear one, where the other trousers use
    // their cloth colour.
    for (R r : {R::Knee, R::Shin}) p.coats.push_back({r, shorts ? Color::clear() : c});
    const float hipsY = HumanFigure::kHipsHeight;
    Band(pelvis, hipsY, 0.08f, 0.035f, index == 3 ? kWhite : kDark);
    // The torso's outline at belt height gives the buckle its depth: the front of the body plus
    // the 6 mm Band adds by default, so the buckle is centred on the belt's surface. Track pants
    // have a white waistband and no buckle.
    BodyMesh::Section waist = BodyMesh::TorsoSection(hipsY + 0.08f);
    if (index != 3) pelvis.Box({0, 0.08f, waist.z + waist.rz + 0.006f}, {0.04f, 0.03f, 0.006f}, index == 1 ? kSilver : kGold);
    p.push_back({F::Hips, pelvis.Build()});
    if (!upper.empty()) Both(p, F::LeftUpperLeg, F::RightUpperLeg, upper.Build());
    if (!lower.empty()) Both(p, F::LeftLowerLeg, F::RightLowerLeg, lower.Build());
    return p;
}

// --- Masks, hats, glasses ----------------------------------------------------------------

Piece MaskPiece(int index) {
    // The shapes go into one mesh on the head bone, so the mask has a single material and `glow`
    // applies to all of it. The default case is index 5.
    Piece p;
    ShapeBuilder m;
    bool glow = false;
    switch (index) {
        case 0: {  // black bandana with white dots
            Color cloth = Color::FromBytes(24, 24, 30);
            m.Sphere({0, 0.06f, 0.02f}, 0.112f, cloth, {0.97f, 0.6f, 1.05f}, {}, 14);
            m.Box({0, 0.0f, 0.09f}, {0.09f, 0.09f, 0.02f}, cloth, {0, 0, 45});
            RandomSource rng(3);
            // Braced values are evaluated left to right, so x is drawn before y and the seed gives
            // the same dots in each run.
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
            // Six holes in two rows of three: i % 3 - 1 picks the column and i / 3 the row. For i
            // = 4 that gives x 0 and y 0.03.
            for (int i = 0; i < 6; ++i) m.Box({(i % 3 - 1) * 0.02f, 0.05f - (i / 3) * 0.02f, 0.128f}, {0.008f, 0.008f, 0.008f}, kDark);
            break;
        }
        case 2: {  // skull
            Color bone = Color::FromBytes(230, 226, 206);
            m.Sphere({0, 0.1f, 0.065f}, 0.118f, bone, {0.9f, 1.1f, 0.6f}, {}, 16);
            for (int s = -1; s <= 1; s += 2) m.Sphere({s * 0.038f, 0.118f, 0.125f}, 0.026f, kDark, {1, 0.9f, 0.4f}, {}, 10);
            m.Box({0, 0.082f, 0.131f}, {0.025f, 0.025f, 0.008f}, kDark, {0, 0, 45});
            // Six dark gaps between the teeth, 12 mm apart and centred on the face, from x -0.03
            // to 0.03.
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
            // Three strips going down the plate, each 12 mm narrower than the one above: 0.06,
            // 0.048 and 0.036.
            for (int i = 0; i < 3; ++i) m.Box({0, 0.055f - i * 0.015f, 0.127f}, {0.06f - i * 0.012f, 0.005f, 0.008f}, Color::FromBytes(255, 40, 200));
            break;
        }
    }
    p.push_back({F::Head, m.Build(), glow});
    return p;
}

// Builds a hat as one mesh on the head bone. It has no coats and no hair style, so the face's hair
// is not changed by putting it on.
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
            // The band tapers like the crown but starts at 0.114 against 0.112 and is scaled
            // slightly more, so it wraps the crown instead of sinking into it.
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
                // The lens is 5 mm smaller in radius than the black disc and sits in front of it,
                // so the disc's edge shows as the rim.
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
    // Entries are not removed, and a map does not move them when it grows, so a returned reference
    // stays good while other pieces are added. There is no lock, so calls must stay on one thread.
    static std::map<std::pair<int, int>, Piece> cache;
    auto key = std::make_pair(int(c), index);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Piece p;
    // The index is not checked here. Most builders would turn an unknown one into their last piece
    // and store it under its own key, but FacePiece reads a table with it, so callers must stay
    // below Count.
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

// Returns a reference so that BuildWardrobe appends to the PlayerParts lists themselves. Glasses
// are the default case.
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

// The index may be out of range, for example -1, to mean that nothing of the category is worn:
// Dress then skips it and BuildWardrobe hides all its pieces.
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

}  // namespace

// The order of the numbers follows Category, and each must match the cases in that category's
// builder, counting the default, and the length of its row in Price. Raising a count alone would
// show the builder's last piece again at a price of 0.
int OutfitModels::Count(Category c) {
    static const int counts[kCategoryCount] = {5, 5, 3, 6, 6, 3, 3};
    return counts[int(c)];
}

const char* OutfitModels::CategoryName(Category c) {
    static const char* names[kCategoryCount] = {"Shirt", "Pent", "Face", "Jacket", "Mask", "Hat", "Glasses"};
    return names[int(c)];
}

// An index outside the row gives 0, which is also the price of the first shirt, trousers and face,
// so 0 does not prove that a piece exists.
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

// Makes the object that stands for one piece on this figure, under `holder` or, when that is null,
// under the root. The meshes hang from the bones so that they move with them, not from the piece.
// For that reason OutfitPiece lists them, and hiding the piece means hiding those parts too.
// `index` must be below Count.
GameObject* OutfitModels::BuildPiece(GameObject& root, Transform* holder, Category c, int index,
                                     const std::shared_ptr<Material>& material) {
    std::string name = std::string(CategoryName(c)) + std::to_string(index);
    GameObject* piece = ModelKit::Child(holder ? holder : root.transform(), name);
    auto* op = piece->AddComponent<OutfitPiece>();
    op->body = root.GetComponent<SkinnedBody>();
    const Piece& def = PieceOf(c, index);
    // Stays null for masks, hats and glasses, which have neither coats nor hair, and is passed to
    // Merge like that.
    BodyPaint* paint = nullptr;
    if (!def.coats.empty() || def.hair >= 0) {
        // The colours it lays on the body come and go with the piece like its parts.
        GameObject* coat = ModelKit::Child(*piece, name + "_Paint");
        paint = coat->AddComponent<BodyPaint>();
        paint->coats = def.coats;
        paint->hairStyle = def.hair;
        paint->layer = def.layer;
        paint->onSkinOnly = def.skin;
        // The paint is registered only after its fields are filled in, and only if the figure has
        // a skinned body.
        if (op->body) op->body->AddPaint(paint);
        op->parts.push_back(coat);
    }
    // Made when the first glowing part turns up and shared by the others of this piece, so pieces
    // without glow create no extra material.
    std::shared_ptr<Material> glow;
    for (const BonePart& bp : def) {
        Transform* bone = HumanFigure::Find(root, bp.bone);
        if (!bone) continue;
        if (bp.glow && !glow) glow = ModelKit::Glow(Color::white());
        GameObject* part = ModelKit::MeshChild(bone, name + "_" + bp.bone, bp.mesh, bp.glow ? glow : material);
        // Takes the root's layer as it is now; a later change to the root is not followed here.
        part->layer = root.layer;
        HumanFigure::Merge(root, part->GetComponent<MeshRenderer>(), paint);
        op->parts.push_back(part);
    }
    return piece;
}

// Builds the full catalogue on one figure, with prices attached, so that changing clothes is a
// matter of switching objects on and off. Pieces are appended in index order, so the lists must
// start out empty if a position in them is to equal the piece's index.
void OutfitModels::BuildWardrobe(GameObject& root, PlayerParts& parts, const Worn& worn) {
    GameObject* outfit = ModelKit::Child(root, "Outfit");
    auto material = ModelKit::Surface();
    for (int ci = 0; ci < kCategoryCount; ++ci) {
        auto c = Category(ci);
        GameObject* group = ModelKit::Child(*outfit, std::string(CategoryName(c)) + "s");
        auto& list = ListOf(parts, c);
        int wornIndex = WornIndex(worn, c);
        for (int i = 0; i < Count(c); ++i) {
            GameObject* piece = BuildPiece(root, group->transform(), c, i, material);
            // VehicleStats serves here as the holder of the outfit piece's price.
            piece->AddComponent<VehicleStats>()->pointsPrice = Price(c, i);
            list.push_back(piece);
            if (i != wornIndex) {
                piece->SetActive(false);
                // The parts hang from the bones, outside the piece, so switching off the piece
                // would leave them visible. The list includes the paint object, which takes the
                // colours along.
                for (auto& part : piece->GetComponent<OutfitPiece>()->parts) part->SetActive(false);
            }
        }
    }
}

// Suits figures that do not change clothes: pieces go directly under the outfit object, without
// category groups, prices or hidden alternatives. The range check here lets an index such as -1
// leave a category out.
void OutfitModels::Dress(GameObject& root, const Worn& worn) {
    auto material = ModelKit::Surface();
    GameObject* outfit = ModelKit::Child(root, "Outfit");
    for (int ci = 0; ci < kCategoryCount; ++ci) {
        auto c = Category(ci);
        int i = WornIndex(worn, c);
        if (i >= 0 && i < Count(c)) BuildPiece(root, outfit->transform(), c, i, material);
    }
}

}  // namespace nh
