/*
 * Adds small detail to the city's buildings and streets by writing coloured geometry into mesh
 * buffers chosen by position. Building asks StreetSides which faces of a footprint front a road,
 * then hands each such face to ShopFront or Balconies according to the district. StreetFurniture
 * works from the kerbs instead, filling the gaps between lamps through BusStop, Bin and Hydrant,
 * while Tree is given its place and size. Variation comes from hashes of positions and block
 * indices, not from a running generator, so the order of calls does not alter what is chosen. The
 * layout and the shared cylinder, sphere, trunk and lobe meshes must be in place first.
 */
#include "content/city/CityDressing.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Hash.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/render/Mesh.hpp"
#include "game/GameLayers.hpp"

namespace nh {

namespace {

// Pavement height: shop fronts, balconies and street furniture measure their heights up from here,
// not from zero.
constexpr float kKerb = CityLayout::kKerb;
const Color kDarkMetal{0.16f, 0.17f, 0.18f, 1};
const Color kConcreteSlab{0.70f, 0.69f, 0.66f, 1};

// Awning cloths; every second stripe is the pale one.
const Color kCloth[6] = {{0.70f, 0.12f, 0.10f, 1}, {0.10f, 0.36f, 0.22f, 1}, {0.12f, 0.20f, 0.45f, 1},
                         {0.85f, 0.45f, 0.08f, 1}, {0.35f, 0.12f, 0.32f, 1}, {0.20f, 0.20f, 0.22f, 1}};
const Color kClothPale{0.92f, 0.90f, 0.84f, 1};
// Sign boards by day, the same cells as the palette they glow with at night.
const Color kSignColors[8] = {{0.85f, 0.2f, 0.22f, 1}, {0.2f, 0.62f, 0.85f, 1}, {0.9f, 0.72f, 0.2f, 1},
                              {0.3f, 0.8f, 0.42f, 1},  {0.9f, 0.45f, 0.15f, 1}, {0.68f, 0.3f, 0.85f, 1},
                              {0.92f, 0.9f, 0.85f, 1}, {0.9f, 0.3f, 0.62f, 1}};

// Positions are rounded to quarter units first, so small float noise rarely changes the result:
// 10.05 and 10.10 both become 40. Going through int32_t keeps negative coordinates well defined
// before the unsigned multiplies, which may wrap freely. The salt separates uses at one spot.
uint32_t HashAt(float x, float z, uint32_t salt) {
    return HashMix32(uint32_t(int32_t(std::lround(x * 4))) * 73856093u ^ uint32_t(int32_t(std::lround(z * 4))) * 19349663u ^
               salt * 83492791u);
}
// Maps the low 16 bits to 0 to 1, both ends included. Callers shift the hash first to draw several
// values from it, so a shift above 16 would leave fewer than 16 bits to draw from.
float Unit(uint32_t h) { return float(h & 0xffff) / 65535.0f; }

// Ground points are held as Vector2, whose y is the world's z.
Vector3 V3(Vector2 p, float y) { return {p.x, y, p.y}; }
Vector2 SideDir(int side) {
    switch (side) {
        case North: return {0, 1};
        case East: return {1, 0};
        case South: return {0, -1};
        default: return {-1, 0};
    }
}

}  // namespace

// Takes the first block whose kerb contains the footprint's centre. A face counts when that block
// has a road on its side and the face lies close enough to the kerb. A centre outside all blocks
// leaves the four flags false, so Building adds nothing.
void CityDressing::StreetSides(const CityRect& fp, bool sides[4]) const {
    for (int s = 0; s < 4; ++s) sides[s] = false;
    Vector2 c = fp.center();
    for (const CityBlock& b : L.blocks) {
        const CityRect& k = b.kerb;
        if (c.x < k.minX || c.x > k.maxX || c.y < k.minZ || c.y > k.maxZ) continue;
        // Within a sidewalk and a little forecourt of the kerb.
        const float near = CityLayout::kSidewalk + 4.5f;
        // The gap from face to kerb decides: a face standing back by the sidewalk plus 4 units
        // counts, one standing back by the sidewalk plus 5 does not.
        sides[North] = b.road[North] && k.maxZ - fp.maxZ < near;
        sides[South] = b.road[South] && fp.minZ - k.minZ < near;
        sides[East] = b.road[East] && k.maxX - fp.maxX < near;
        sides[West] = b.road[West] && fp.minX - k.minX < near;
        return;
    }
}

void CityDressing::Building(const nh::Building& b) {
    const bool shops = b.district == District::Downtown || b.district == District::Midtown;
    const bool flats = b.district == District::Residential;
    if (!shops && !flats) return;
    bool sides[4];
    StreetSides(b.footprint, sides);
    const CityRect& r = b.footprint;
    // Each face from corner to corner, walking round with the outside on the left.
    const Vector2 corners[4][2] = {{{r.minX, r.maxZ}, {r.maxX, r.maxZ}},
                                   {{r.maxX, r.maxZ}, {r.maxX, r.minZ}},
                                   {{r.maxX, r.minZ}, {r.minX, r.minZ}},
                                   {{r.minX, r.minZ}, {r.minX, r.maxZ}}};
    // The index must name the same side in sides, corners and SideDir; reordering one alone would
    // push awnings and balconies out in the wrong direction.
    for (int s = 0; s < 4; ++s) {
        if (!sides[s]) continue;
        Vector2 a = corners[s][0], e = corners[s][1];
        // The sum of the two corners stands for the face's midpoint, and the side is the salt, so
        // a building keeps its look however many others are built before it.
        uint32_t seed = HashAt(a.x + e.x, a.y + e.y, uint32_t(s));
        if (shops) ShopFront(a, e, SideDir(s), kKerb, seed);
        if (flats) Balconies(a, e, SideDir(s), kKerb, kKerb + b.height, b.tint, seed);
    }
}

// Splits the face from a to b into equal bays and gives each its own awning and sign, chosen
// apart, so a bay may have both, one or neither. Faces under 6 units are left bare, which also
// keeps the division by len away from zero.
void CityDressing::ShopFront(Vector2 a, Vector2 b, Vector2 out, float base, uint32_t seed) {
    float len = (b - a).magnitude();
    if (len < 6) return;
    Vector2 along = (b - a) / len;
    // The same bays as the facade texture's shop windows.
    int bays = std::max(1, int(std::round(len / 12)));
    // Rounding the count and stretching the bays fills the face exactly: 30 units give 30 / 12 =
    // 2.5, rounded to 3 bays of 10.
    float bw = len / float(bays);
    Vector3 o3 = V3(out, 0), up{0, 1, 0};
    for (int k = 0; k < bays; ++k) {
        // One hash for each bay; different bits of it settle the awning, cloth, stripes, sign and
        // letters.
        uint32_t h = HashMix32(seed + uint32_t(k) * 2654435761u);
        Vector2 p = a + along * (bw * float(k) + 0.7f), q = a + along * (bw * float(k + 1) - 0.7f);
        if (Unit(h) < 0.72f) {
            const float yTop = base + 3.55f, yLow = base + 2.8f, depth = 1.6f;
            const Color cloth = kCloth[(h >> 16) % 6];
            CityMeshBuffer& g = grain((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f);
            // From wall to front edge the cloth runs 1.6 out and 0.75 down.
            Vector3 slope = o3 * depth + Vector3{0, yLow - yTop, 0};
            Vector3 n = Vector3::Cross(V3(q - p, 0), slope).normalized();
            // The cross product's sign depends on which way the face runs, so it is flipped to
            // point up for the lit top of the cloth.
            if (n.y < 0) n = -n;
            // The count is cut to a whole number and the stripes widen to fit: a cloth 8.6 long
            // gives 11 stripes of about 0.78.
            int stripes = std::max(2, int((q - p).magnitude() / 0.75f));
            bool striped = (h >> 8) & 1;
            for (int i = 0; i < stripes; ++i) {
                Vector2 s0 = p + (q - p) * (float(i) / float(stripes)), s1 = p + (q - p) * (float(i + 1) / float(stripes));
                Color c = striped && (i & 1) ? kClothPale : cloth;
                Vector3 w0 = V3(s0, yTop), w1 = V3(s1, yTop);
                g.Quad(w0, w1, w1 + slope, w0 + slope, n, c, {0, 0}, {1, 0}, {1, 1}, {0, 1});
                // The valance hanging at the front edge.
                g.Quad(w0 + slope, w1 + slope, w1 + slope - up * 0.28f, w0 + slope - up * 0.28f, o3, c, {0, 0},
                       {1, 0}, {1, 1}, {0, 1});
            }
            Vector3 w0 = V3(p, yTop), w1 = V3(q, yTop);
            // The underside is the same slope with its normal reversed, in one darker piece
            // without stripes.
            g.Quad(w0, w1, w1 + slope, w0 + slope, -n, cloth * 0.55f, {0, 0}, {1, 0}, {1, 1}, {0, 1});
            Vector3 side = V3(along, 0);
            // The triangles close the two open ends between the cloth and the wall.
            g.Triangle(w0, w0 + slope, V3(p, yLow), -side, cloth * 0.8f);
            g.Triangle(w1, w1 + slope, V3(q, yLow), side, cloth * 0.8f);
        }
        if (Unit(h >> 3) < 0.8f) {
            // A lit sign board over the door: its colour is a cell of the sign palette.
            float w = bw * (0.35f + 0.3f * Unit(h >> 11));
            Vector2 m = (p + q) * 0.5f;
            Vector2 s0 = m - along * (w * 0.5f), s1 = m + along * (w * 0.5f);
            // The board starts 0.2 above the awning's top edge at 3.55, so the two never overlap.
            float y0 = base + 3.75f, y1 = base + 4.35f;
            int cell = int((h >> 20) % 8u);
            CityMeshBuffer& s = signs(m.x, m.y);
            // The centre of the palette cell, used at all corners so the whole board samples one
            // colour: cell 3 gives u = 3.5 / 8 = 0.4375. The order of kSignColors has to follow
            // the palette's.
            Vector2 uv{(float(cell) + 0.5f) / 8.0f, 0.5f};
            Color face = kSignColors[cell];
            Vector3 f0 = V3(s0 + out * 0.18f, 0), f1 = V3(s1 + out * 0.18f, 0), b0 = V3(s0, 0), b1 = V3(s1, 0);
            auto at = [](Vector3 v, float y) { return Vector3{v.x, y, v.z}; };
            s.Quad(at(f0, y0), at(f1, y0), at(f1, y1), at(f0, y1), o3, face, uv, uv, uv, uv);
            s.Quad(at(b0, y1), at(b1, y1), at(f1, y1), at(f0, y1), up, face * 0.6f, uv, uv, uv, uv);
            s.Quad(at(b0, y0), at(b1, y0), at(f1, y0), at(f0, y0), -up, face * 0.6f, uv, uv, uv, uv);
            s.Quad(at(b0, y0), at(f0, y0), at(f0, y1), at(b0, y1), -V3(along, 0), face * 0.7f, uv, uv, uv, uv);
            s.Quad(at(b1, y0), at(f1, y0), at(f1, y1), at(b1, y1), V3(along, 0), face * 0.7f, uv, uv, uv, uv);
            // Pale blocks a little proud of the board read as its lettering.
            int letters = 3 + int((h >> 5) % 4u);
            // Letters share the middle 80% of the board and each fills 70% of its slot: a board 5
            // wide with 4 letters has slots of 1 and letters of 0.7. They sit 0.01 in front of the
            // face so that the two surfaces do not fight for depth.
            float lw = w * 0.8f / float(letters);
            for (int i = 0; i < letters; ++i) {
                Vector2 l0 = s0 + along * (w * 0.1f + lw * (float(i) + 0.15f)) + out * 0.19f;
                Vector2 l1 = s0 + along * (w * 0.1f + lw * (float(i) + 0.85f)) + out * 0.19f;
                float ly0 = y0 + 0.14f + ((h >> (i + 2)) & 1 ? 0.04f : 0.0f), ly1 = y1 - 0.14f;
                s.Quad(V3(l0, ly0), V3(l1, ly0), V3(l1, ly1), V3(l0, ly1), o3, Color{0.97f, 0.96f, 0.92f, 1}, uv, uv,
                       uv, uv);
            }
        }
    }
}

// Divides the face into bays, keeps or drops each bay as a full column, then stacks balconies up
// it from base towards top. The boxes are aligned to the world axes, so out must be one of
// SideDir's four directions.
void CityDressing::Balconies(Vector2 a, Vector2 b, Vector2 out, float base, float top, const Color& tint,
                             uint32_t seed) {
    float len = (b - a).magnitude();
    if (len < 8) return;
    Vector2 along = (b - a) / len;
    // With faces of 8 or more the narrowest bay is 4.5 (a face of 9 makes two), so balconies 3.4
    // wide never touch their neighbours.
    int bays = std::max(1, int(std::round(len / 6)));
    float bw = len / float(bays);
    const Color slab = kConcreteSlab * tint;
    for (int k = 0; k < bays; ++k) {
        // Whole columns of balconies, as built.
        uint32_t h = HashMix32(seed ^ (uint32_t(k) * 0x9e3779b9u));
        if (Unit(h) > 0.55f) continue;
        Vector2 m = a + along * (bw * (float(k) + 0.5f));
        Vector2 s0 = m - along * 1.7f, s1 = m + along * 1.7f, f0 = s0 + out * 1.15f, f1 = s1 + out * 1.15f;
        // Faces run in either direction along their axis, so the corners are sorted into a low and
        // a high one for Box.
        Vector2 lo{std::min({s0.x, s1.x, f0.x, f1.x}), std::min({s0.y, s1.y, f0.y, f1.y})};
        Vector2 hi{std::max({s0.x, s1.x, f0.x, f1.x}), std::max({s0.y, s1.y, f0.y, f1.y})};
        CityMeshBuffer& g = detail(m.x, m.y);
        bool glass = (h >> 9) & 1;
        Color rail = glass ? Color{0.45f, 0.55f, 0.60f, 1} : kDarkMetal;
        // The first floor slab is 4.5 up and the rest follow every 3.5, stopping short of the
        // roof. A building 15 high gets them at 4.5, 8 and 11.5; one of 6 gets none.
        for (float y = base + 4.5f; y + 1.3f < top - 0.5f; y += 3.5f) {
            g.Box(V3(lo, y - 0.16f), V3(hi, y), slab, 6, true);
            // The front rail and its two ends.
            Vector2 fl = lo, fh = hi;
            // Shrinks the slab's outline to a strip 0.06 deep at its outer edge, on whichever axis
            // the face looks along.
            if (std::abs(out.x) > 0.5f) {
                if (out.x > 0) fl.x = hi.x - 0.06f; else fh.x = lo.x + 0.06f;
            } else {
                if (out.y > 0) fl.y = hi.y - 0.06f; else fh.y = lo.y + 0.06f;
            }
            g.Box(V3(fl, y), V3(fh, y + 1.0f), rail);
            // The line from wall to front edge has no width, so it is padded by 0.03 each way into
            // a rail 0.06 thick.
            Vector2 e0 = s0 + out * 0.05f, e1 = f0;
            g.Box(V3({std::min(e0.x, e1.x) - 0.03f, std::min(e0.y, e1.y) - 0.03f}, y),
                  V3({std::max(e0.x, e1.x) + 0.03f, std::max(e0.y, e1.y) + 0.03f}, y + 1.0f), rail);
            e0 = s1 + out * 0.05f, e1 = f1;
            g.Box(V3({std::min(e0.x, e1.x) - 0.03f, std::min(e0.y, e1.y) - 0.03f}, y),
                  V3({std::max(e0.x, e1.x) + 0.03f, std::max(e0.y, e1.y) + 0.03f}, y + 1.0f), rail);
        }
    }
}

// Walks the kerb sides that have a road and puts at most one item in each gap between lamps. The
// kinds are bits, so 7 allows all three and 3 allows bins and hydrants.
void CityDressing::StreetFurniture() {
    for (const CityBlock& b : L.blocks) {
        const CityRect& k = b.kerb;
        int kinds = 0;  // 1 bins, 2 hydrants, 4 bus stops
        switch (b.district) {
            case District::Downtown:
            case District::Midtown: kinds = 7; break;
            case District::Residential:
            case District::Suburb: kinds = 3; break;
            case District::Park: kinds = 1; break;
            case District::Industrial:
            case District::Harbour:
            case District::Police:
            case District::Parking:
            case District::BuildingSite: kinds = 2; break;
            default: kinds = 0; break;
        }
        if (!kinds) continue;
        for (int side = 0; side < 4; ++side) {
            if (!b.road[side]) continue;
            const KerbSide ks = KerbSideOf(k, side);
            // The lamps' spacing: the furniture stands half way between two of them.
            const KerbLamps lamps = LampsAlong(ks.length());
            const int n = lamps.count;
            // n lamps leave n - 1 gaps, so a single lamp leaves nowhere to stand.
            if (n < 2) continue;
            const float yaw = ks.yaw;
            // About one eligible side in three gets a stop, in a middle gap: 5 lamps give gap 2 of
            // 0 to 3. The value -1 matches no gap.
            int busAt = (kinds & 4) && n >= 3 && (HashMix32(uint32_t(b.col * 31 + b.row * 7 + side)) % 3u) == 0 ? (n - 1) / 2 : -1;
            for (int i = 0; i + 1 < n; ++i) {
                // The 10 has to agree with where the lamps start along the kerb; with a step of 30
                // the first item stands 25 past a0.
                const float a = ks.a0 + 10 + lamps.step * (float(i) + 0.5f);
                Vector3 at = ks.At(a, kFurnitureInset);
                at.y = kKerb;
                const float x = at.x, z = at.z;
                if (i == busAt) {
                    BusStop(at, yaw);
                    continue;
                }
                uint32_t h = HashAt(x, z, 5);
                // One draw settles both kinds: below 0.45 a bin, above 0.7 a hydrant, and between
                // them the gap stays empty. Where bins are not allowed, low draws leave it empty
                // too.
                float u = Unit(h);
                if ((kinds & 1) && u < 0.45f)
                    Bin(at, yaw);
                else if ((kinds & 2) && u > 0.7f)
                    Hydrant(at);
            }
        }
    }
}

void CityDressing::Bin(const Vector3& at, float yaw) {
    CityMeshBuffer& g = detail(at.x, at.z);
    const Color body{0.14f, 0.30f, 0.20f, 1};
    Matrix4x4 m = Matrix4x4::TRS(at + Vector3{0, 0.45f, 0}, Quaternion::Euler(0, yaw, 0), {0.28f, 0.45f, 0.28f});
    g.Append(*cylinder, m, body);
    Matrix4x4 lid = Matrix4x4::TRS(at + Vector3{0, 0.93f, 0}, Quaternion::Euler(0, yaw, 0), {0.31f, 0.04f, 0.31f});
    g.Append(*cylinder, lid, kDarkMetal);
    // The solid buffer gets one plain box in place of the round body and lid.
    solid(at.x, at.z, GameLayers::Metal).TurnedBox(at, {0.5f, 0.95f, 0.5f}, yaw, body);
}

// Takes no yaw: the outlets lie along the world's x axis whichever way the street runs.
void CityDressing::Hydrant(const Vector3& at) {
    CityMeshBuffer& g = detail(at.x, at.z);
    const Color red{0.75f, 0.10f, 0.07f, 1};
    g.Append(*cylinder, Matrix4x4::TRS(at + Vector3{0, 0.33f, 0}, Quaternion::identity(), {0.13f, 0.33f, 0.13f}), red);
    g.Append(*sphere, Matrix4x4::TRS(at + Vector3{0, 0.66f, 0}, Quaternion::identity(), {0.27f, 0.22f, 0.27f}), red);
    // The two side outlets.
    g.Append(*cylinder, Matrix4x4::TRS(at + Vector3{0, 0.45f, 0}, Quaternion::Euler(0, 0, 90), {0.06f, 0.2f, 0.06f}),
             red * 0.85f);
    g.Box(at + Vector3{-0.17f, 0, -0.17f}, at + Vector3{0.17f, 0.06f, 0.17f}, red * 0.7f);
    solid(at.x, at.z, GameLayers::Metal).Box(at + Vector3{-0.14f, 0, -0.14f}, at + Vector3{0.14f, 0.75f, 0.14f}, red);
}

// Offsets along the ground are turned by q to follow the kerb; purely vertical ones need no
// turning, since yaw leaves height alone. TurnedBox is given the middle of a box's foot, then its
// size.
void CityDressing::BusStop(const Vector3& at, float yaw) {
    CityMeshBuffer& g = grain(at.x, at.z);
    Quaternion q = Quaternion::Euler(0, yaw, 0);
    // `at` is on the kerb line's inset; the shelter's open side faces the road (+z turned by yaw).
    Vector3 back = at + q * Vector3{0, 0, -0.75f};
    const Color frame{0.25f, 0.27f, 0.30f, 1}, glass{0.55f, 0.68f, 0.74f, 1}, roof{0.32f, 0.34f, 0.37f, 1};
    // Back glass, two side panes, the roof and a bench inside.
    g.TurnedBox(back, {3.6f, 2.4f, 0.05f}, yaw, glass);
    g.TurnedBox(back + Vector3{0, 2.4f, 0}, {3.6f, 0.08f, 0.08f}, yaw, frame);
    for (float sx : {-1.8f, 1.8f}) {
        // Each pane is 0.9 deep about -0.3, so it runs from the back glass at -0.75 to the front
        // post at 0.15.
        g.TurnedBox(at + q * Vector3{sx, 0, -0.3f}, {0.05f, 2.4f, 0.9f}, yaw, glass);
        g.TurnedBox(at + q * Vector3{sx, 0, 0.15f}, {0.08f, 2.5f, 0.08f}, yaw, frame);
    }
    g.TurnedBox(at + q * Vector3{0, 2.45f, -0.28f}, {3.8f, 0.1f, 1.1f}, yaw, roof);
    g.TurnedBox(back + q * Vector3{0, 0.44f, 0.25f}, {2.6f, 0.06f, 0.4f}, yaw, Color{0.55f, 0.40f, 0.25f, 1});
    for (float sx : {-1.1f, 1.1f}) g.TurnedBox(back + q * Vector3{sx, 0, 0.25f}, {0.06f, 0.44f, 0.35f}, yaw, frame);
    // The stop's sign on a pole at the road end.
    Vector3 pole = at + q * Vector3{2.3f, 0, 0.1f};
    g.TurnedBox(pole, {0.08f, 2.7f, 0.08f}, yaw, frame);
    g.TurnedBox(pole + Vector3{0, 2.7f, 0}, {0.5f, 0.5f, 0.06f}, yaw, Color{1, 0.85f, 0.2f, 1});
    // Only the back and the pole go into the solid buffer, slightly thicker than drawn; panes,
    // roof and bench are left out.
    CityMeshBuffer& c = solid(at.x, at.z, GameLayers::Metal);
    c.TurnedBox(back, {3.6f, 2.4f, 0.1f}, yaw, glass);
    c.TurnedBox(pole, {0.1f, 2.7f, 0.1f}, yaw, frame);
}

// Builds a trunk up to half the height, a main crown centred at 0.62 of it and three lobes around
// that. The hash comes from the base position, so a tree keeps its shape from one build to the
// next.
void CityDressing::Tree(const Vector3& base, float height, float radius, float yaw, const Color& leaves) {
    // Kept to under 200 triangles: the city has hundreds of trees and a software renderer pays for each.
    CityMeshBuffer& g = grain(base.x, base.z);
    const Color bark{0.36f, 0.26f, 0.17f, 1};
    float th = height * 0.5f;
    g.Append(*trunk, Matrix4x4::TRS(base + Vector3{0, th * 0.5f, 0}, Quaternion::Euler(0, yaw, 0), {0.2f, th * 0.5f, 0.2f}),
             bark);
    uint32_t h = HashAt(base.x, base.z, 11);
    // A big crown with lobes round it, each a touch lighter or darker.
    const float cy = height * 0.62f;
    g.Append(*sphere, Matrix4x4::TRS(base + Vector3{0, cy, 0}, Quaternion::Euler(0, yaw, 0),
                                     {radius * 1.7f, height * 0.5f, radius * 1.7f}),
             leaves * 0.92f);
    for (int i = 0; i < 3; ++i) {
        // Lobes start 120 degrees apart and each turns by up to 40 more, so neighbours stay at
        // least 80 degrees apart. The angle is in radians for cos and sin, and the 57 below brings
        // it roughly back to degrees.
        float ang = (yaw + 120.0f * float(i) + 40.0f * Unit(h >> (i * 4 + 2))) * Mathf::Deg2Rad;
        float rr = radius * (0.55f + 0.2f * Unit(h >> (i * 3 + 1)));
        Vector3 p = base + Vector3{std::cos(ang) * rr, cy + height * (0.04f + 0.14f * Unit(h >> (i * 6))), std::sin(ang) * rr};
        float sz = radius * (1.1f + 0.25f * Unit(h >> (i * 2 + 7)));
        g.Append(*lobe, Matrix4x4::TRS(p, Quaternion::Euler(0, ang * 57.0f, 0), {sz, sz * 0.85f, sz}),
                 leaves * (0.95f + 0.14f * Unit(h >> (i + 9))));
    }
}

}  // namespace nh
