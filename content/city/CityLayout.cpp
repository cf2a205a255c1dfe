/*
 * Builds the plan of a whole city from one seed and answers simple questions about it. Generate
 * hands one CityLayout to a CityGenerator, whose steps append roads, water, blocks, buildings,
 * props, ground patches and named places to that layout's vectors. Streets come from fixed tables
 * and the tests HasH and HasV, while heights, colours and scatter come from one random stream
 * shared by the steps. Adding, removing or moving a single draw therefore changes what is drawn
 * after it. The plan is made in full first and cut to the wanted region last. North is +z, east is
 * +x, and a Vector2 keeps z in its y.
 */
#include "content/city/CityLayout.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/city/CityGenerator.hpp"

namespace nh {

// The switch has no default, so a compiler can warn when a new District lacks a case; a value
// outside the enum falls through to "District". Two names differ from their enumerators: Military
// gives "MilitaryBase" and Police gives "PoliceStation".
const char* DistrictName(District d) {
    switch (d) {
        case District::Downtown: return "Downtown";
        case District::Midtown: return "Midtown";
        case District::Residential: return "Residential";
        case District::Suburb: return "Suburb";
        case District::Park: return "Park";
        case District::Industrial: return "Industrial";
        case District::BuildingSite: return "BuildingSite";
        case District::Harbour: return "Harbour";
        case District::Quay: return "Quay";
        case District::Military: return "MilitaryBase";
        case District::Riverside: return "Riverside";
        case District::Police: return "PoliceStation";
        case District::Parking: return "Parking";
    }
    return "District";
}

namespace {

// Road lines: x of the north-south streets, z of the east-west ones.
constexpr std::array<float, 9> kXs{-420, -320, -160, -60, 40, 140, 240, 340, 440};
constexpr std::array<float, 9> kZs{-400, -300, -200, -100, 0, 100, 200, 300, 400};
// The nine inner edges repeat kXs, with the land's outer edges added at either end. So column c
// has line c - 1 on its west and line c on its east. Moving a street means changing both tables
// together.
constexpr std::array<float, 11> kColEdge{-500, -420, -320, -160, -60, 40, 140, 240, 340, 440, 500};
// Works like kColEdge, with kZs as the inner edges: row 0 is the narrow strip south of the first
// street, from z = -440 to z = -400.
constexpr std::array<float, 11> kRowEdge{-440, -400, -300, -200, -100, 0, 100, 200, 300, 400, 500};
constexpr int kMainLine = 4;  // x = 40 and z = 0 are the avenues
constexpr float kRiverMinX = CityLayout::kRiverMinX, kRiverMaxX = CityLayout::kRiverMaxX;
constexpr float kSeaMaxZ = CityLayout::kSeaMaxZ;
constexpr float kCityMin = CityLayout::kCityMin, kCityMax = CityLayout::kCityMax;

// District of each block, north row first; columns west to east.
constexpr const char* kDistrictMap[10] = {
    "MMRPPmmrrr",  // row 9
    "MMRPPmmrrr",
    "MMRPPmmrrr",
    "MMRmDDDrrr",
    "ssRSDDDrrr",
    "ssRrDDDibi",
    "ssRrLmmiii",
    "ssRrrmmiii",
    "ssRhhhLiii",
    "qqRqqqqqqq",  // row 0: the quay
};

// Letters are case sensitive: 'M' is the base but 'm' is Midtown, and 'R', 'S' and their small
// forms differ too. Any letter without a case, not only 'q', becomes Quay, so a typing slip in
// kDistrictMap shows up as bare quay.
District DistrictOf(char c) {
    switch (c) {
        case 'M': return District::Military;
        case 'R': return District::Riverside;
        case 'P': return District::Park;
        case 'm': return District::Midtown;
        case 'r': return District::Residential;
        case 'D': return District::Downtown;
        case 's': return District::Suburb;
        case 'S': return District::Police;
        case 'i': return District::Industrial;
        case 'b': return District::BuildingSite;
        case 'L': return District::Parking;
        case 'h': return District::Harbour;
        default: return District::Quay;
    }
}

float LineWidth(int i) { return i == kMainLine ? 15.0f : 8.0f; }
int LineLanes(int i) { return i == kMainLine ? 2 : 1; }

// Horizontal segment along kZs[j] from kXs[i] to kXs[i + 1].
bool HasH(int i, int j) {
    // Segment 1 spans x = -320 to -160, and j == 4 is z = 0. Roads marks a segment as a bridge by
    // the same i == 1, while Water lays its one deck at z = 0, so another crossing needs a change
    // in all three places.
    if (i == 1) return j == 4;            // the river: only the bridge crosses
    if (i == 0) return j <= 5;            // the base fills the north-west
    if (i == 2 || i == 3) return j <= 6;  // the park
    return true;
}
// Vertical segment along kXs[i] from kZs[j] to kZs[j + 1].
bool HasV(int i, int j) {
    // Segment j ends at kZs[j + 1], so j <= 4 runs the two western streets up to z = 100 and j <=
    // 5 runs x = -60 up to z = 200. These are also the last cross streets HasH allows there, so
    // each street ends on one.
    if (i == 0 || i == 1) return j <= 4;
    if (i == 3) return j <= 5;
    return true;
}

// The ground floor is 4.5 m and each floor above it 3.5 m: 1 floor gives 4.5 m, 4 give 15 m, 17
// give 60.5 m. Zero or fewer floors count as one.
float FloorsHeight(int floors) { return 4.5f + 3.5f * float(std::max(0, floors - 1)); }
constexpr float kKerb = CityLayout::kKerb;
constexpr float kSidewalk = CityLayout::kSidewalk;

}  // namespace

// Leaves 10 m free at either end and spaces the lamps evenly between, never closer than 32 m. For
// 100 m, 80 / 32 rounds down to 2, plus one is 3 lamps, with a step of 80 / 2 = 40 m. A side under
// 52 m gets a single lamp and a step of 0, which tells the caller to choose its place.
KerbLamps LampsAlong(float len) {
    const int n = std::max(1, int(std::floor((len - 20) / 32)) + 1);
    return {n, n > 1 ? (len - 20) / float(n - 1) : 0.0f};
}

// The fields a0 and a1 are world coordinates along the side, x for North and South and z for East
// and West, not distances from a corner. The yaw is the side's compass direction, with 0 for north
// and 90 for east.
KerbSide KerbSideOf(const CityRect& k, int side) {
    const bool alongX = side == North || side == South;
    const float yaw = side == North ? 0.0f : side == East ? 90.0f : side == South ? 180.0f : 270.0f;
    return {k, side, alongX, alongX ? k.minX : k.minZ, alongX ? k.maxX : k.maxZ, yaw};
}

// Takes a world coordinate between a0 and a1 and moves `inset` metres from the kerb line into the
// block. The height is left at 0, so callers set their own y.
Vector3 KerbSide::At(float a, float inset) const {
    const float x = alongX ? a : (side == West ? kerb.minX + inset : kerb.maxX - inset);
    const float z = alongX ? (side == South ? kerb.minZ + inset : kerb.maxZ - inset) : a;
    return {x, 0, z};
}

// Keeps a reference to the layout, not a copy, so the layout must outlive the generator. Each
// later draw comes from this one seeded source.
CityGenerator::CityGenerator(uint64_t seed, CityLayout& out) : rng(seed), L(out) {}

float CityGenerator::R(float a, float b) { return rng.Range(a, b); }
int CityGenerator::RI(int a, int b) { return rng.Range(a, b); }
bool CityGenerator::Chance(float p) { return rng.Value() < p; }

// Makes one draw whatever the list's length. The list must not be empty, and the drawn index must
// stay below n, so this relies on the integer range leaving out its upper end.
Color CityGenerator::Pick(std::initializer_list<Color> cs) {
    int n = int(cs.size());
    return *(cs.begin() + RI(0, n));
}

// Drops rectangles that are not valid, so callers can cut or shrink a rectangle and pass the
// result on without testing it.
void CityGenerator::Patch(const CityRect& r, Surface s, float y, bool walk) {
    if (r.valid()) L.ground.push_back({r, s, y, walk});
}
void CityGenerator::Place(std::string name, PlaceKind kind, Vector3 p, float yaw) {
    L.places.push_back({std::move(name), kind, p, yaw});
}
void CityGenerator::AddProp(PropKind k, float x, float y, float z, float yaw, Vector3 size, Color c) {
    L.props.push_back({k, {x, y, z}, yaw, size, c});
}
// The reference points into L.buildings and may dangle once another building is added, so callers
// finish with it before the next AddBuilding. Downtown uses it to turn a finished block into a
// podium with a tower.
Building& CityGenerator::AddBuilding(const CityRect& fp, float h, int style, int ground, Color tint, District d,
                                     RoofKind roof) {
    Building b;
    b.footprint = fp;
    b.height = h;
    b.style = style;
    b.groundStyle = ground;
    b.tint = tint;
    b.district = d;
    b.roof = roof;
    L.buildings.push_back(b);
    return L.buildings.back();
}
void CityGenerator::RoofUnits(const CityRect& top, float y) {
    int n = RI(1, 4);
    for (int i = 0; i < n; ++i) {
        // A unit takes at most 30 % of the roof's side and never more than 6 m: a roof 30 m wide
        // caps it at 6, one 10 m wide at 3. Its centre then stays a full unit size away from the
        // edges, so it cannot hang over.
        float sx = R(2, std::min(6.0f, top.width() * 0.3f)), sz = R(2, std::min(6.0f, top.depth() * 0.3f));
        float x = R(top.minX + sx, top.maxX - sx), z = R(top.minZ + sz, top.maxZ - sz);
        AddProp(PropKind::RoofUnit, x, y, z, 0, {sx, R(1.2f, 3.0f), sz}, Color{0.62f, 0.63f, 0.64f, 1});
    }
}
// Scatters trees over the area, keeping each trunk clearRadius inside its edges. Trees are not
// tested against each other or against buildings, so callers pass ground that is meant to be open.
void CityGenerator::Trees(const CityRect& area, int count, float clearRadius, float y) {
    for (int i = 0, tries = 0; i < count && tries < count * 6; ++tries) {
        float x = R(area.minX + clearRadius, area.maxX - clearRadius);
        float z = R(area.minZ + clearRadius, area.maxZ - clearRadius);
        // An area too small for the clear margin gets no trees. The two draws above come before
        // this test, so moving it up would shift the random stream for the rest of the city.
        if (!area.Inset(clearRadius).valid()) return;
        bool conifer = Chance(0.3f);
        float h = conifer ? R(7, 12) : R(6, 10);
        Color leaf = conifer ? Color{0.16f, 0.34f, 0.18f, 1}
                             : Color::Lerp(Color{0.27f, 0.50f, 0.20f, 1}, Color{0.45f, 0.58f, 0.22f, 1}, R(0, 1));
        AddProp(conifer ? PropKind::Conifer : PropKind::Tree, x, y, z, R(0, 360), {h * 0.38f, h, h * 0.38f},
                leaf);
        ++i;
    }
}

// Makes the east-west segments first, then the north-south ones, and links both ends of each to
// their junctions. No random draw is made here, so the street grid is the same for every seed.
void CityGenerator::Roads() {
    int jIndex[9][9];
    for (auto& row : jIndex)
        for (int& v : row) v = -1;
    // Creates a junction when the first segment reaches it, so a grid point without streets gets
    // none. At x = -420, z = 200, for example, HasH and HasV are false all round and the entry
    // stays -1.
    auto junctionAt = [&](int i, int j) {
        if (jIndex[i][j] < 0) {
            jIndex[i][j] = int(L.junctions.size());
            Junction jn;
            jn.position = {kXs[size_t(i)], kZs[size_t(j)]};
            // The box of a junction is set by the streets through it: its size in x comes from the
            // width of the north-south line i, its size in z from the east-west line j.
            jn.halfX = LineWidth(i) * 0.5f;
            jn.halfZ = LineWidth(j) * 0.5f;
            L.junctions.push_back(jn);
        }
        return jIndex[i][j];
    };
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 8; ++i)
            if (HasH(i, j)) {
                RoadSegment s;
                s.from = junctionAt(i, j);
                s.to = junctionAt(i + 1, j);
                s.alongX = true;
                s.lanesPerSide = LineLanes(j);
                s.width = LineWidth(j);
                s.bridge = i == 1;
                int si = int(L.segments.size());
                L.segments.push_back(s);
                // Segments run west to east or south to north, so `from` leaves by its East or
                // North arm and `to` is entered from its West or South. KeepRegion rebuilds the
                // arms by the same rule.
                L.junctions[size_t(s.from)].arm[East] = si;
                L.junctions[size_t(s.to)].arm[West] = si;
            }
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 8; ++j)
            if (HasV(i, j)) {
                RoadSegment s;
                s.from = junctionAt(i, j);
                s.to = junctionAt(i, j + 1);
                s.alongX = false;
                s.lanesPerSide = LineLanes(i);
                s.width = LineWidth(i);
                int si = int(L.segments.size());
                L.segments.push_back(s);
                L.junctions[size_t(s.from)].arm[North] = si;
                L.junctions[size_t(s.to)].arm[South] = si;
            }
    // Runs after both loops because the arms must be complete. The junction at x = 40, z = -400
    // has three arms, one of them the avenue, and gets signals; the one at x = 140, z = -400 also
    // has three but no avenue, and gets none.
    for (auto& jn : L.junctions) {
        bool main = false;
        for (int a : jn.arm)
            if (a >= 0 && L.segments[size_t(a)].lanesPerSide > 1) main = true;
        jn.signals = jn.armCount() == 4 || (jn.armCount() == 3 && main);
    }
}

// Each push to water has a matching push to waterBed, as the two vectors are paired by index.
// KeepRegion cuts them together for the same reason.
void CityGenerator::Water() {
    L.water.push_back({kRiverMinX, kSeaMaxZ, kRiverMaxX, kCityMax});
    L.waterBed.push_back(-4.5f);
    L.water.push_back({kCityMin, kCityMin, kCityMax, kSeaMaxZ});
    L.waterBed.push_back(-8.0f);
    L.channels.push_back({kRiverMinX, kSeaMaxZ, kRiverMaxX, kCityMax});
    // The deck is centred on z = 0: 7.5 m is half the avenue's 15 m width, with a sidewalk added
    // on either side. It reaches 2 m past the water onto both banks, so no gap opens at the ends.
    L.bridges.push_back({kRiverMinX - 2, -7.5f - kSidewalk, kRiverMaxX + 2, 7.5f + kSidewalk});
    for (float px : {-100.0f, 20.0f, 140.0f}) L.piers.push_back({px - 5, -494, px + 5, kSeaMaxZ});
}

// Starts each block at the centre lines of the streets round it and pulls a side in by half a
// street where a road runs. Sides without a road keep the full edge, so neighbours such as the
// park blocks meet with no gap. Blocks are stored row by row, which BlockAt depends on.
void CityGenerator::Blocks() {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            CityBlock b;
            b.col = c;
            b.row = r;
            b.district = DistrictOf(kDistrictMap[9 - r][c]);
            // For column 5, row 5 this is x 40 to 140 and z 0 to 100. Avenues on the west and
            // south take 7.5 m and ordinary streets on the east and north take 4 m, leaving a kerb
            // of x 47.5 to 136 and z 7.5 to 96.
            CityRect k{kColEdge[size_t(c)], kRowEdge[size_t(r)], kColEdge[size_t(c + 1)], kRowEdge[size_t(r + 1)]};
            // West side: line c-1, segment row r-1.
            if (c >= 1 && r >= 1 && r <= 8 && HasV(c - 1, r - 1)) {
                b.road[West] = true;
                k.minX += LineWidth(c - 1) * 0.5f;
            }
            if (c <= 8 && r >= 1 && r <= 8 && HasV(c, r - 1)) {
                b.road[East] = true;
                k.maxX -= LineWidth(c) * 0.5f;
            }
            if (r >= 1 && c >= 1 && c <= 8 && HasH(c - 1, r - 1)) {
                b.road[South] = true;
                k.minZ += LineWidth(r - 1) * 0.5f;
            }
            if (r <= 8 && c >= 1 && c <= 8 && HasH(c - 1, r)) {
                b.road[North] = true;
                k.maxZ -= LineWidth(r) * 0.5f;
            }
            b.kerb = k;
            L.blocks.push_back(b);
        }
}

// Works through the blocks in stored order, and the districts draw from the shared stream as they
// go, so changing one block's contents also alters the blocks after it. The loop holds references
// into L.blocks, so nothing called from here may add a block.
void CityGenerator::FillBlocks() {
    for (const CityBlock& b : L.blocks) {
        const CityRect in = Sidewalks(b);
        StreetLamps(b);
        SpawnPoint(b);
        switch (b.district) {
            case District::Downtown: Downtown(b, in); break;
            case District::Midtown: Midtown(in); break;
            case District::Residential: Residential(in); break;
            case District::Suburb: Suburb(in); break;
            case District::Park: Park(b.kerb, in); break;
            case District::Industrial:
            case District::Harbour: Yard(b.district, in); break;
            case District::BuildingSite: BuildingSite(in); break;
            case District::Police: PoliceStation(in); break;
            case District::Parking: ParkingLot(in); break;
            case District::Military:
            case District::Quay: Patch(in, Surface::Concrete); break;
            case District::Riverside: RiverBanks(in); break;
        }
    }
}

// The north and south strips take the block's full width, corners included. The west and east
// strips then run only between them, using the already reduced in.minZ and in.maxZ, so no corner
// is paved twice; this is why north and south must come first.
CityRect CityGenerator::Sidewalks(const CityBlock& b) {
    const CityRect& k = b.kerb;
    const bool river = b.district == District::Riverside;
    const float sw = kSidewalk;
    // Sidewalks along the road sides; the river cuts them where it passes.
    auto walk = [&](CityRect r) {
        if (!river) {
            Patch(r, Surface::Paving);
            return;
        }
        // Each strip is split into a part west of the water and a part east of it. A strip that
        // lies on one bank leaves the other part empty, and Patch drops it.
        Patch({r.minX, r.minZ, std::min(r.maxX, kRiverMinX), r.maxZ}, Surface::Paving);
        Patch({std::max(r.minX, kRiverMaxX), r.minZ, r.maxX, r.maxZ}, Surface::Paving);
    };
    CityRect in = k;
    if (b.road[North]) {
        walk({k.minX, k.maxZ - sw, k.maxX, k.maxZ});
        in.maxZ -= sw;
    }
    if (b.road[South]) {
        walk({k.minX, k.minZ, k.maxX, k.minZ + sw});
        in.minZ += sw;
    }
    if (b.road[West]) {
        walk({k.minX, in.minZ, k.minX + sw, in.maxZ});
        in.minX += sw;
    }
    if (b.road[East]) {
        walk({k.maxX - sw, in.minZ, k.maxX, in.maxZ});
        in.maxX -= sw;
    }
    return in;
}

// Uses LampsAlong and KerbSide for the positions, so other code that calls them with the same kerb
// can work out where the lamps stand.
void CityGenerator::StreetLamps(const CityBlock& b) {
    const CityRect& k = b.kerb;
    const bool river = b.district == District::Riverside;
    // Street lamps along the kerbs, clear of the crossings.
    for (int side = 0; side < 4; ++side) {
        if (!b.road[side]) continue;
        const KerbSide ks = KerbSideOf(k, side);
        const KerbLamps lamps = LampsAlong(ks.length());
        const int n = lamps.count;
        for (int i = 0; i < n; ++i) {
            // On a side from 47.5 to 136, 88.5 m long, there are three lamps with a step of 34.25
            // m, at 57.5, 91.75 and 126. A single lamp goes in the middle instead.
            float a = n > 1 ? ks.a0 + 10 + lamps.step * float(i) : (ks.a0 + ks.a1) * 0.5f;
            // Only sides running along x can cross the river; the 3 m margin also keeps lamps off
            // the water's edge.
            if (river && ks.alongX && a > kRiverMinX - 3 && a < kRiverMaxX + 3) continue;
            const Vector3 at = ks.At(a, 0.7f);
            AddProp(PropKind::Lamp, at.x, kKerb, at.z, ks.yaw);
        }
    }
}

// The number is taken only when a point is really placed, so the names run on without gaps until
// KeepRegion removes some.
void CityGenerator::SpawnPoint(const CityBlock& b) {
    const CityRect& k = b.kerb;
    const bool river = b.district == District::Riverside;
    // A spawn point on the sidewalk corner of every block that has one.
    if (b.road[South] || b.road[North]) {
        float z = b.road[South] ? k.minZ + 2 : k.maxZ - 2;
        // Stands 12 m from the west end, or a quarter of the width on blocks narrower than 48 m,
        // so that it stays on the west half.
        float x = k.minX + std::min(12.0f, k.width() * 0.25f);
        if (!(river && x > kRiverMinX - 2 && x < kRiverMaxX + 2))
            Place("Spawn_" + std::to_string(spawnCount++), PlaceKind::Spawn, {x, kKerb, z});
    }
}

// Cuts the block into four lots with a 6 m lane between them and gives each one a building or a
// small plaza. Heights fall with distance from a fixed centre, which forms the skyline.
void CityGenerator::Downtown(const CityBlock& b, const CityRect& in) {
    float gap = 6;
    float mx = (in.minX + in.maxX) * 0.5f, mz = (in.minZ + in.maxZ) * 0.5f;
    Patch(in, Surface::Paving);
    CityRect lots[4] = {{in.minX, in.minZ, mx - gap / 2, mz - gap / 2},
                        {mx + gap / 2, in.minZ, in.maxX, mz - gap / 2},
                        {in.minX, mz + gap / 2, mx - gap / 2, in.maxZ},
                        {mx + gap / 2, mz + gap / 2, in.maxX, in.maxZ}};
    bool helipadBlock = b.col == 6 && b.row == 5;
    for (int li = 0; li < 4; ++li) {
        CityRect lot = lots[li];
        // Lot 2 is the north-west one. The helipad lot never draws for a plaza, so the single
        // helicopter spot cannot be lost to a fountain.
        bool helipad = helipadBlock && li == 2;
        if (!helipad && Chance(0.14f)) {
            // A small plaza with a fountain and trees.
            Vector2 c = lot.center();
            AddProp(PropKind::Fountain, c.x, kKerb, c.y, 0, {7, 1.2f, 7}, Color{0.75f, 0.74f, 0.70f, 1});
            for (int t = 0; t < 4; ++t)
                AddProp(PropKind::Tree, c.x + (t & 1 ? 11.0f : -11.0f), kKerb,
                        c.y + (t & 2 ? 11.0f : -11.0f), R(0, 360), {3.2f, 8, 3.2f},
                        Color{0.30f, 0.52f, 0.22f, 1});
            AddProp(PropKind::Bench, c.x, kKerb, c.y - 7, 0);
            continue;
        }
        CityRect fp = {lot.minX + R(0, 2), lot.minZ + R(0, 2), lot.maxX - R(0, 2),
                       lot.maxZ - R(0, 2)};
        float d = (fp.center() - Vector2{90, 50}).magnitude();
        // The base height drops 0.55 m for each metre from (90, 50), held between 45 and 165 m. At
        // 100 m away it is 110 m, and the factor spreads that from 66 to 121 m. The count below is
        // never under 8 floors, or 29 m.
        float h = std::clamp(165.0f - d * 0.55f, 45.0f, 165.0f) * R(0.6f, 1.1f);
        int floors = std::max(8, int(std::round((h - 4.5f) / 3.5f)) + 1);
        Color glass = Pick({Color{0.78f, 0.86f, 0.95f, 1}, Color{0.72f, 0.82f, 0.80f, 1},
                            Color{0.90f, 0.84f, 0.74f, 1}, Color{0.82f, 0.82f, 0.86f, 1},
                            Color{0.66f, 0.74f, 0.88f, 1}});
        int style = Chance(0.55f) ? 0 : 1;
        // Overrides the drawn values with a fixed 60.5 m roof. The draws above still happen, so
        // they use the random stream as on any other lot.
        if (helipad) {
            floors = 17;
            style = 1;
        }
        Building& bd = AddBuilding(fp, FloorsHeight(floors), style, 6, glass, District::Downtown,
                                   helipad ? RoofKind::Helipad : RoofKind::Flat);
        // Only tall buildings on wide lots are split, as the inset takes up to 12 m off each
        // dimension and a narrower footprint would leave a thin tower.
        if (!helipad && floors > 18 && fp.width() > 24 && fp.depth() > 24) {
            bd.hasTower = true;
            // The full height must be saved here before the next statement lowers `height` to that
            // of the podium.
            bd.towerHeight = bd.height;
            bd.height = FloorsHeight(RI(3, 5));
            float ins = R(3.5f, 6.0f);
            bd.tower = fp.Inset(ins);
            bd.groundStyle = 5;
        }
        // Read after the split, so the roof units and the helicopter spot use the final shape of
        // the building.
        CityRect top = bd.TopRect();
        float topY = bd.TopHeight();
        if (helipad) {
            Vector2 c = top.center();
            Place("HelicopterSpot", PlaceKind::HelicopterSpot, {c.x, topY + 0.3f, c.y}, 90);
            Place("Rooftop_Helipad", PlaceKind::Rooftop, {c.x, topY + 0.3f, c.y});
        } else {
            RoofUnits(top, topY);
        }
    }
}

// Divides the block into roughly 30 by 28 m lots and puts a building on each, with trees on the
// inner lots and on a few of the outer ones.
void CityGenerator::Midtown(const CityRect& in) {
    Patch(in, Surface::Paving);
    // Rounds to the nearest count, then stretches the lots to fill the block: 80 m of width gives
    // 3 lots of about 26.7 m. The lower limit of 1 avoids a division by zero on a narrow block.
    int nx = std::max(1, int(std::round(in.width() / 30))), nz = std::max(1, int(std::round(in.depth() / 28)));
    float lw = in.width() / float(nx), ld = in.depth() / float(nz);
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz < nz; ++iz) {
            CityRect lot{in.minX + lw * float(ix), in.minZ + ld * float(iz), in.minX + lw * float(ix + 1),
                         in.minZ + ld * float(iz + 1)};
            bool interior = ix > 0 && ix < nx - 1 && iz > 0 && iz < nz - 1;
            if (interior || Chance(0.1f)) {
                Trees(lot.Inset(2), 2, 2.0f);
                continue;
            }
            CityRect fp = lot.Inset(R(0.8f, 2.0f));
            int floors = RI(3, 13);
            int style = RI(1, 4);
            Color tint = Pick({Color{0.92f, 0.88f, 0.80f, 1}, Color{0.85f, 0.78f, 0.70f, 1},
                               Color{0.80f, 0.84f, 0.88f, 1}, Color{0.95f, 0.93f, 0.88f, 1},
                               Color{0.78f, 0.66f, 0.58f, 1}});
            Building& bd = AddBuilding(fp, FloorsHeight(floors), style, 5, tint, District::Midtown);
            RoofUnits(bd.footprint, bd.height);
        }
}

// Rings a grass courtyard with rows of houses 13 m deep. The court is inset 16 m, which leaves a 3
// m strip behind the houses, and it lies 2 cm above the paving so that the two surfaces do not
// share a plane.
void CityGenerator::Residential(const CityRect& in) {
    Patch(in, Surface::Paving);
    float depth = 13;
    CityRect court = in.Inset(depth + 3);
    Patch(court, Surface::Grass, kKerb + 0.02f);
    Trees(court, int(court.width() * court.depth() / 220), 2.5f, kKerb + 0.02f);
    if (court.valid()) AddProp(PropKind::Bench, court.center().x, kKerb + 0.02f, court.center().y, 90);
    // Slabs along the four sides, each cut into a few houses of their own height.
    CityRect slabs[4] = {{in.minX, in.maxZ - depth, in.maxX, in.maxZ},
                         {in.minX, in.minZ, in.maxX, in.minZ + depth},
                         {in.minX, in.minZ + depth + 2, in.minX + depth, in.maxZ - depth - 2},
                         {in.maxX - depth, in.minZ + depth + 2, in.maxX, in.maxZ - depth - 2}};
    // The north and south rows run the full width; the west and east rows stop 2 m short of them,
    // so houses do not overlap at the corners. On a small block those side rows may not be valid
    // and are skipped.
    for (int s = 0; s < 4; ++s) {
        const CityRect& sl = slabs[s];
        if (!sl.valid()) continue;
        bool alongX = s < 2;
        float len = alongX ? sl.width() : sl.depth();
        // The target length is drawn once for each row: 80 m with a draw of 25 gives 3 houses of
        // about 26.7 m.
        int parts = std::max(1, int(std::round(len / R(20, 30))));
        float pl = len / float(parts);
        for (int p = 0; p < parts; ++p) {
            // Each house gives up 1 m at an inner joint, which makes a 2 m gap between neighbours,
            // while the two outer ends stay flush with the row.
            float a0 = (alongX ? sl.minX : sl.minZ) + pl * float(p) + (p > 0 ? 1.0f : 0.0f);
            float a1 = (alongX ? sl.minX : sl.minZ) + pl * float(p + 1) - (p < parts - 1 ? 1.0f : 0.0f);
            CityRect fp = alongX ? CityRect{a0, sl.minZ, a1, sl.maxZ} : CityRect{sl.minX, a0, sl.maxX, a1};
            if (fp.width() < 6 || fp.depth() < 6) continue;
            Color tint = Pick({Color{0.78f, 0.46f, 0.38f, 1}, Color{0.93f, 0.86f, 0.72f, 1},
                               Color{0.86f, 0.90f, 0.80f, 1}, Color{0.95f, 0.80f, 0.62f, 1},
                               Color{0.70f, 0.56f, 0.48f, 1}, Color{0.90f, 0.92f, 0.94f, 1}});
            int style = Chance(0.5f) ? 2 : 3;
            AddBuilding(fp, FloorsHeight(RI(3, 8)), style, 6, tint, District::Residential,
                        Chance(0.25f) ? RoofKind::Pitched : RoofKind::Flat);
        }
    }
}

// Puts one pitched-roof house in the middle of each outer lot and three trees on each inner lot,
// so houses stay next to the edge of the block.
void CityGenerator::Suburb(const CityRect& in) {
    Patch(in, Surface::Grass);
    // Rounds down, unlike Midtown, so lots are never narrower than 22 m unless the block itself
    // is: 80 m gives 3 lots. The widest house is 11 m, so it keeps space on both sides.
    int nx = std::max(1, int(in.width() / 22)), nz = std::max(1, int(in.depth() / 22));
    float lw = in.width() / float(nx), ld = in.depth() / float(nz);
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz < nz; ++iz) {
            if (ix > 0 && ix < nx - 1 && iz > 0 && iz < nz - 1) {
                Trees({in.minX + lw * float(ix), in.minZ + ld * float(iz), in.minX + lw * float(ix + 1),
                       in.minZ + ld * float(iz + 1)},
                      3, 2.0f);
                continue;
            }
            Vector2 c{in.minX + lw * (float(ix) + 0.5f), in.minZ + ld * (float(iz) + 0.5f)};
            float hw = R(4.0f, 5.5f), hd = R(3.8f, 5.0f);
            Color tint = Pick({Color{0.96f, 0.92f, 0.80f, 1}, Color{0.80f, 0.88f, 0.94f, 1},
                               Color{0.94f, 0.80f, 0.74f, 1}, Color{0.86f, 0.92f, 0.80f, 1},
                               Color{0.98f, 0.96f, 0.94f, 1}});
            AddBuilding({c.x - hw, c.y - hd, c.x + hw, c.y + hd}, FloorsHeight(RI(1, 3)), 3, 6, tint,
                        District::Suburb, RoofKind::Pitched);
            Trees({c.x - lw * 0.5f, c.y - ld * 0.5f, c.x + lw * 0.5f, c.y + ld * 0.5f}, 1, 1.0f);
        }
}

void CityGenerator::Park(const CityRect& k, const CityRect& in) {
    Patch(in, Surface::Grass);
    // Paths through the middle of each park block join up across the park.
    Vector2 c = k.center();
    // The paths use the kerb rectangle and not the inner one, so they run on over any sidewalk and
    // meet the paths of the next park block.
    CityRect pathX{k.minX, c.y - 3, k.maxX, c.y + 3}, pathZ{c.x - 3, k.minZ, c.x + 3, k.maxZ};
    Patch(pathX.Intersect(k), Surface::Paving, kKerb + 0.02f);
    Patch(pathZ.Intersect(k), Surface::Paving, kKerb + 0.02f);
    int n = int(in.width() * in.depth() / 260);
    // Aims at one tree per 260 square metres. A rejected spot uses up a try but not a tree, and
    // the limit of eight tries per tree makes sure the loop ends, even if some trees are then left
    // out.
    for (int i = 0, tries = 0; i < n && tries < n * 8; ++tries) {
        float x = R(in.minX + 3, in.maxX - 3), z = R(in.minZ + 3, in.maxZ - 3);
        // The paths are 3 m to either side of the centre lines, so 6 m leaves another 3 m between
        // trunk and path.
        if (std::fabs(x - c.x) < 6 || std::fabs(z - c.y) < 6) continue;
        // The square that ParkFountain lays at (-60, 300) reaches 18 m each way, and 22 m keeps
        // trees 4 m off it. That point is the shared corner of four park blocks, so each of them
        // has to make this test. Move both places together.
        if (std::fabs(x + 60) < 22 && std::fabs(z - 300) < 22) continue;  // the fountain square
        bool conifer = Chance(0.35f);
        float h = R(6, 13);
        Color leaf = conifer ? Color{0.15f, 0.32f, 0.17f, 1}
                             : Color::Lerp(Color{0.25f, 0.48f, 0.19f, 1}, Color{0.50f, 0.60f, 0.22f, 1},
                                           R(0, 1));
        AddProp(conifer ? PropKind::Conifer : PropKind::Tree, x, kKerb, z, R(0, 360),
                {h * 0.4f, h, h * 0.4f}, leaf);
        ++i;
    }
    for (int i = 0; i < 3; ++i) {
        float off = R(-0.35f, 0.35f) * k.width();
        AddProp(PropKind::Bench, c.x + off, kKerb, c.y + 4.2f, 0);
    }
}

// Splits the block into a shed and a container yard with a 6 m lane between. Blocks over 70 m wide
// are cut from north to south, with the shed on the west; others are cut across, with the shed on
// the north.
void CityGenerator::Yard(District district, const CityRect& in) {
    Patch(in, Surface::Concrete);
    bool split = in.width() > 70;
    CityRect a = in, yard = in;
    if (split) {
        float cut = in.minX + in.width() * R(0.5f, 0.62f);
        a.maxX = cut - 3;
        yard.minX = cut + 3;
    } else {
        float cut = in.minZ + in.depth() * 0.55f;
        a.minZ = cut + 3;
        yard.maxZ = cut - 3;
    }
    Color tint = Pick({Color{0.72f, 0.74f, 0.76f, 1}, Color{0.80f, 0.72f, 0.60f, 1},
                       Color{0.62f, 0.68f, 0.72f, 1}, Color{0.84f, 0.82f, 0.76f, 1}});
    Building& shed = AddBuilding(a.Inset(2), FloorsHeight(RI(2, 4)), 4, 7, tint, district,
                                 Chance(0.5f) ? RoofKind::Sawtooth : RoofKind::Flat);
    if (shed.roof == RoofKind::Flat) {
        CityRect top = shed.footprint;
        float y0 = shed.height;
        RoofUnits(top, y0);
        // Rows of skylights break up the big flat roofs.
        for (float x = top.minX + 4; x + 2 < top.maxX - 2; x += 8)
            AddProp(PropKind::RoofUnit, x + 1, y0, top.center().y, 0, {2, 0.5f, top.depth() * 0.7f},
                    Color{0.55f, 0.62f, 0.68f, 1});
    }
    // Container stacks in rows across the yard.
    CityRect y = yard.Inset(3);
    for (float z = y.minZ + 2; z + 2.6f < y.maxZ; z += 6.5f)
        for (float x = y.minX + 4; x + 6.1f < y.maxX; x += 13.5f) {
            if (Chance(0.25f)) continue;
            int stack = RI(1, 4);
            // Each container is 2.6 m high, so level s rests on top of the one below. The colour
            // is picked inside the loop, so a stack can mix colours.
            for (int s = 0; s < stack; ++s)
                AddProp(PropKind::Container, x + 3, kKerb + 2.6f * float(s), z + 1.25f, 90.0f * 0,
                        {12.2f, 2.6f, 2.45f},
                        Pick({Color{0.75f, 0.22f, 0.16f, 1}, Color{0.16f, 0.38f, 0.62f, 1},
                              Color{0.20f, 0.52f, 0.30f, 1}, Color{0.86f, 0.62f, 0.16f, 1},
                              Color{0.55f, 0.56f, 0.58f, 1}, Color{0.92f, 0.92f, 0.90f, 1}}));
        }
    for (int i = 0; i < 4; ++i)
        AddProp(PropKind::Crate, R(y.minX, y.maxX), kKerb, R(y.minZ, y.maxZ), R(0, 90),
                {1.4f, 1.2f, 1.4f}, Color{0.62f, 0.46f, 0.28f, 1});
}

// The 28 by 24 m shell sits in the middle, with crates to the south and pallets to the north, both
// at least 2 m clear of its walls. The ranges assume an inner block more than 32 m deep.
void CityGenerator::BuildingSite(const CityRect& in) {
    Patch(in, Surface::Dirt);
    Vector2 c = in.center();
    CityRect fp{c.x - 14, c.y - 12, c.x + 14, c.y + 12};
    AddBuilding(fp, FloorsHeight(4), 4, 7, Color{0.70f, 0.70f, 0.68f, 1}, District::BuildingSite);
    AddProp(PropKind::Crane, c.x + 22, kKerb, c.y + 18, 30, {1, 42, 1}, Color{0.95f, 0.75f, 0.10f, 1});
    for (int i = 0; i < 8; ++i)
        AddProp(PropKind::Crate, R(in.minX + 2, in.maxX - 2), kKerb, R(in.minZ + 2, c.y - 14),
                R(0, 90), {1.4f, 1.1f, 1.4f}, Color{0.62f, 0.46f, 0.28f, 1});
    for (int i = 0; i < 5; ++i)
        AddProp(PropKind::Pallet, R(in.minX + 2, in.maxX - 2), kKerb, R(c.y + 14, in.maxZ - 2),
                R(0, 90), {1.2f, 0.15f, 1.0f}, Color{0.70f, 0.55f, 0.35f, 1});
    // Barriers 2.8 m long at a 3 m pitch close off the south edge with 0.2 m gaps.
    for (float x = in.minX + 2; x < in.maxX - 2; x += 3)
        AddProp(PropKind::Barrier, x + 1.5f, kKerb, in.minZ + 1, 0, {2.8f, 1.0f, 0.4f},
                Color{0.95f, 0.55f, 0.15f, 1});
    Place("BuildingSite", PlaceKind::District, {c.x, kKerb, in.minZ + 4});
}

// The station takes a strip 24 m deep along the north side, and the car park fills what is left to
// the south, ending 6 m from its wall.
void CityGenerator::PoliceStation(const CityRect& in) {
    Patch(in, Surface::Paving);
    CityRect station{in.minX + 4, in.maxZ - 26, in.maxX - 4, in.maxZ - 2};
    AddBuilding(station, FloorsHeight(3), 1, 6, Color{0.78f, 0.84f, 0.96f, 1}, District::Police);
    CityRect lot{in.minX + 2, in.minZ + 2, in.maxX - 2, station.minZ - 6};
    Patch(lot, Surface::Asphalt, kKerb + 0.01f);
    for (int i = 0; i < 6; ++i) {
        // Bays are 5.5 m wide and x is the middle of one, so its west line lies 2.75 m to the
        // side. The line is 10 m long and the car stands halfway along it.
        float x = lot.minX + 6 + float(i) * 5.5f;
        L.markings.push_back({{x - 2.75f - 0.06f, lot.maxZ - 11, x - 2.75f + 0.06f, lot.maxZ - 1},
                              kKerb + 0.02f});
        Place("PoliceCarSpot_" + std::to_string(policeSpots++), PlaceKind::PoliceCarSpot,
              {x, kKerb + 0.01f, lot.maxZ - 6}, 180);
    }
    Place("DropOff_PoliceStation", PlaceKind::DropOff, {station.center().x, kKerb, station.minZ - 3});
}

// Lays two rows of bays along the south and north edges and keeps the eastern 8 m free of them for
// the bikes and a small hut. The spot counters are members, so numbering runs on from one parking
// block to the next.
void CityGenerator::ParkingLot(const CityRect& in) {
    Patch(in, Surface::Asphalt, kKerb + 0.01f);
    CityRect lot = in.Inset(3);
    for (int rowi = 0; rowi < 2; ++rowi) {
        float z0 = rowi == 0 ? lot.minZ : lot.maxZ - 6;
        for (float x = lot.minX + 2; x + 3 < lot.maxX - 8; x += 3.0f) {
            L.markings.push_back({{x - 0.06f, z0, x + 0.06f, z0 + 6}, kKerb + 0.02f});
            // Fills every other bay: x starts 2 m in, so the bays give 0.67, 1.67, 2.67, which cut
            // down to 0, 1, 2. That offset also keeps the values away from whole numbers, where
            // float rounding could flip the result. The cap of 40 spots covers all parking blocks
            // together.
            if (x + 6 < lot.maxX - 8 && int((x - lot.minX) / 3) % 2 == 0 && carSpots < 40)
                Place("CarSpot_" + std::to_string(carSpots++), PlaceKind::CarSpot,
                      {x + 1.5f, kKerb + 0.01f, z0 + 3}, rowi == 0 ? 0.0f : 180.0f);
        }
    }
    for (int i = 0; i < 6; ++i)
        Place("BikeSpot_" + std::to_string(bikeSpots++), PlaceKind::BikeSpot,
              {lot.maxX - 3, kKerb + 0.01f, lot.center().y - 7.5f + 3.0f * float(i)}, 270);
    AddBuilding({lot.maxX - 6, lot.maxZ - 16, lot.maxX, lot.maxZ - 10}, 4.5f, 5, 5,
                Color{0.95f, 0.90f, 0.70f, 1}, District::Parking);
}

// The inner rectangle of a river block spans the water, so it is split here into a west and an
// east bank. Each gets a promenade 6 m wide on its water side and lawn on the rest.
void CityGenerator::RiverBanks(const CityRect& in) {
    // Lawns on both banks, a promenade along the water, trees between.
    CityRect west{in.minX, in.minZ, kRiverMinX, in.maxZ}, east{kRiverMaxX, in.minZ, in.maxX, in.maxZ};
    for (CityRect bank : {west, east}) {
        if (!bank.valid()) continue;
        bool isWest = bank.maxX <= kRiverMinX + 0.01f;
        CityRect prom = isWest ? CityRect{bank.maxX - 6, bank.minZ, bank.maxX, bank.maxZ}
                               : CityRect{bank.minX, bank.minZ, bank.minX + 6, bank.maxZ};
        CityRect lawn = isWest ? CityRect{bank.minX, bank.minZ, bank.maxX - 6, bank.maxZ}
                               : CityRect{bank.minX + 6, bank.minZ, bank.maxX, bank.maxZ};
        Patch(prom, Surface::Paving);
        Patch(lawn, Surface::Grass);
        // The trees stand on the lawn, 3 m back from the promenade, which is why a lawn of 7 m or
        // less gets none.
        float tx = isWest ? prom.minX - 3 : prom.maxX + 3;
        // The test on z keeps trees more than 18 m from z = 0, where the avenue runs up to the
        // bridge. The benches below use the same limit.
        for (float z = bank.minZ + 8; z < bank.maxZ - 6; z += 14)
            if (lawn.width() > 7 && std::fabs(z) > 18)
                AddProp(PropKind::Tree, tx, kKerb, z, R(0, 360), {3.4f, R(7, 10), 3.4f},
                        Color{0.30f, 0.52f, 0.22f, 1});
        for (float z = bank.minZ + 15; z < bank.maxZ - 6; z += 40)
            if (std::fabs(z) > 18)
                AddProp(PropKind::Bench, isWest ? prom.minX + 1 : prom.maxX - 1, kKerb, z,
                        isWest ? 90.0f : 270.0f);
    }
}

void CityGenerator::Harbour() {
    for (float x : {270.0f, 350.0f, 430.0f})
        AddProp(PropKind::Crane, x, kKerb, kSeaMaxZ + 6, 0, {1, 34, 1}, Color{0.85f, 0.30f, 0.12f, 1});
    // The stack height is drawn once when the inner loop starts, so each stack has one height. The
    // 13.5 m pitch leaves 1.3 m between containers 12.2 m long.
    for (float x = 250; x < 490; x += 13.5f)
        for (int s = 0, n = RI(1, 4); s < n; ++s)
            AddProp(PropKind::Container, x, kKerb + 2.6f * float(s), -418, 0, {12.2f, 2.6f, 2.45f},
                    Pick({Color{0.75f, 0.22f, 0.16f, 1}, Color{0.16f, 0.38f, 0.62f, 1},
                          Color{0.20f, 0.52f, 0.30f, 1}, Color{0.86f, 0.62f, 0.16f, 1}}));
    // Bollards line the quay's edge but leave out the river mouth and 1 m on either side, where
    // there is no quay to stand on.
    for (float x = -490; x < 495; x += 12)
        if (x < kRiverMinX - 1 || x > kRiverMaxX + 1) AddProp(PropKind::Bollard, x, kKerb, kSeaMaxZ + 0.8f);
    // Takes the piers that Water made, so it must run after it. The drop-off below is fixed at x =
    // 20, the middle pier, and has to follow if that pier moves.
    for (const CityRect& p : L.piers) {
        Patch(p, Surface::Wood, 0.3f);
        AddProp(PropKind::Crate, p.center().x - 2, 0.3f, p.minZ + 6, 15, {1.4f, 1.2f, 1.4f},
                Color{0.62f, 0.46f, 0.28f, 1});
        AddProp(PropKind::Crate, p.center().x + 2, 0.3f, p.minZ + 9, 40, {1.4f, 1.2f, 1.4f},
                Color{0.58f, 0.42f, 0.26f, 1});
    }
    Place("DropOff_Pier", PlaceKind::DropOff, {20, 0.3f, -488});
    Place("Harbour", PlaceKind::District, {20, kKerb, -430});
}

// All positions here are fixed world coordinates and no random draw is made, so the base is the
// same for every seed. It must stay within the blocks marked 'M' in kDistrictMap.
void CityGenerator::MilitaryBase() {
    CityRect base{-496, 112, -326, 496};
    // The south fence is built in two pieces that leave an 18 m gap. The barriers below stand 4 m
    // wide just inside each post, so the open lane is 10 m, from x = -380 to -370.
    float gate0 = -384, gate1 = -366;
    L.fences.push_back({{base.minX, base.minZ}, {gate0, base.minZ}, 3.2f});
    L.fences.push_back({{gate1, base.minZ}, {base.maxX, base.minZ}, 3.2f});
    L.fences.push_back({{base.maxX, base.minZ}, {base.maxX, base.maxZ}, 3.2f});
    L.fences.push_back({{base.maxX, base.maxZ}, {base.minX, base.maxZ}, 3.2f});
    L.fences.push_back({{base.minX, base.maxZ}, {base.minX, base.minZ}, 3.2f});
    for (int i = 0; i < 3; ++i) {
        // Gives z = 320, 350 and 380: three barracks 16 m deep with 14 m between them.
        float z = 380 + float(i) * 30 - 60;
        AddBuilding({-480, z, -440, z + 16}, FloorsHeight(2), 4, 6, Color{0.62f, 0.66f, 0.52f, 1},
                    District::Military, RoofKind::Pitched);
    }
    AddBuilding({-420, 400, -370, 450}, FloorsHeight(4), 4, 7, Color{0.58f, 0.62f, 0.54f, 1},
                District::Military, RoofKind::Sawtooth);
    for (Vector2 c : {Vector2{base.minX + 4, base.minZ + 4}, Vector2{base.maxX - 4, base.minZ + 4},
                      Vector2{base.minX + 4, base.maxZ - 4}, Vector2{base.maxX - 4, base.maxZ - 4}})
        AddProp(PropKind::Watchtower, c.x, kKerb, c.y, 0, {3, 9, 3}, Color{0.50f, 0.52f, 0.44f, 1});
    for (int i = 0; i < 6; ++i)
        AddProp(PropKind::Sandbags, -372 + float(i % 3) * 5 - 5, kKerb, 150 + float(i / 3) * 3, 0,
                {4, 1.1f, 1.2f}, Color{0.66f, 0.60f, 0.44f, 1});
    // Barriers at the gate posts: the lane between them lets the tank out of the base.
    for (float x : {gate0 + 2, gate1 - 2})
        AddProp(PropKind::Barrier, x, kKerb, base.minZ - 1, 0, {4, 1.1f, 0.4f}, Color{0.9f, 0.2f, 0.15f, 1});
    for (int i = 0; i < 4; ++i)
        AddProp(PropKind::Container, -360, kKerb, 300 + float(i) * 5, 0, {12.2f, 2.6f, 2.45f},
                Color{0.38f, 0.44f, 0.30f, 1});
    Place("TankSpot", PlaceKind::TankSpot, {-395, kKerb, 230}, 180);
    Place("MilitaryBase", PlaceKind::District, {-375, kKerb, 180});
    Place("DropOff_BaseGate", PlaceKind::DropOff, {-375, kKerb, 104});
}

// The square lies 3 cm above the kerb height, over the grass and over the park paths at 2 cm, so
// that the stacked surfaces do not share a plane.
void CityGenerator::ParkFountain() {
    Patch({-78, 282, -42, 318}, Surface::Paving, kKerb + 0.03f);
    AddProp(PropKind::Fountain, -60, kKerb + 0.03f, 300, 0, {12, 1.4f, 12}, Color{0.78f, 0.77f, 0.73f, 1});
    Place("Park", PlaceKind::District, {-60, kKerb + 0.03f, 284});
    Place("DropOff_Park", PlaceKind::DropOff, {-60, kKerb + 0.03f, 316});
}

// Three runs close the west, north and east sides. The south has none, as the sea begins there,
// and the side runs stop at its edge.
void CityGenerator::CityWall() {
    L.fences.push_back({{-499, kSeaMaxZ}, {-499, 499}, 4.0f, true});
    L.fences.push_back({{-499, 499}, {499, 499}, 4.0f, true});
    L.fences.push_back({{499, 499}, {499, kSeaMaxZ}, 4.0f, true});
}

// Relies on the row by row order and the full set of 100 blocks from Blocks, so it must not be
// used after KeepRegion has removed some. Neither index is checked.
const CityBlock& CityGenerator::BlockAt(int c, int r) const {
    return L.blocks[size_t(r * 10 + c)];
}

// Gives a point halfway along the block, 2 m in from the south kerb if a street runs there, else
// from the north one. Meant for blocks with a street on one of those sides.
Vector3 CityGenerator::SidewalkOf(int c, int r) const {
    const CityBlock& b = BlockAt(c, r);
    float z = b.road[South] ? b.kerb.minZ + 2 : b.kerb.maxZ - 2;
    return Vector3{b.kerb.center().x, kKerb, z};
}

// The column and row pairs are written by hand to match kDistrictMap. For example, (5, 5) is a 'D'
// and (4, 3) an 'L'; after a change to the map they need checking, or a label will stand in the
// wrong district.
void CityGenerator::NamedPlaces() {
    Place("Downtown", PlaceKind::District, SidewalkOf(5, 5));
    Place("Midtown", PlaceKind::District, SidewalkOf(5, 2));
    Place("Residential", PlaceKind::District, SidewalkOf(8, 7));
    Place("Suburb", PlaceKind::District, SidewalkOf(1, 3));
    Place("Industrial", PlaceKind::District, SidewalkOf(8, 2));
    Place("Riverside", PlaceKind::District, {-292, kKerb, -150});
    Place("PoliceStation", PlaceKind::District, SidewalkOf(3, 5));
    Place("ParkingLot", PlaceKind::District, SidewalkOf(4, 3));
    Place("DropOff_Warehouse", PlaceKind::DropOff, SidewalkOf(7, 3));
    Place("DropOff_Residential", PlaceKind::DropOff, SidewalkOf(7, 6));
    Place("DropOff_Suburb", PlaceKind::DropOff, SidewalkOf(1, 2));
}

// Names up to eight roofs, tallest first, or fewer if there are not that many. The helipad is not
// a flat roof, so it is left out here and gets its name in Downtown.
void CityGenerator::Rooftops() {
    // These pointers lead into L.buildings, so no building may be added while the list is in use.
    std::vector<const Building*> tall;
    for (const auto& b : L.buildings)
        if (b.roof == RoofKind::Flat) tall.push_back(&b);
    // A stable sort keeps buildings of equal height in the order they were built, so ties do not
    // depend on the library's sorting and the numbering stays repeatable.
    std::stable_sort(tall.begin(), tall.end(),
                     [](const Building* a, const Building* b) { return a->TopHeight() > b->TopHeight(); });
    for (size_t i = 0; i < tall.size() && i < 8; ++i) {
        Vector2 c = tall[i]->TopRect().center();
        // Off the centre so roof units do not cover the spot.
        CityRect t = tall[i]->TopRect();
        Place("Rooftop_" + std::to_string(i), PlaceKind::Rooftop, {t.minX + 1.5f, tall[i]->TopHeight(), c.y});
    }
}

void CityGenerator::PlayerStart() {
    const CityBlock& b = BlockAt(5, 5);
    // With this block's kerb at (47.5, 7.5) the search starts at (55, 9.7).
    Vector3 p{b.kerb.minX + 7.5f, kKerb, b.kerb.minZ + 2.2f};
    // Tries up to 20 places, 2.5 m apart going east. If none is clear, the last position is used
    // anyway, so there is always a PlayerStart. Props and buildings must be in place before this
    // runs.
    for (int tries = 0; tries < 20; ++tries) {
        bool clear = true;
        for (const Prop& pr : L.props)
            if (std::fabs(pr.position.x - p.x) < 2 && std::fabs(pr.position.z - p.z) < 2) clear = false;
        if (clear && !L.InsideBuilding(p.x, p.z, 1)) break;
        p.x += 2.5f;
    }
    Place("PlayerStart", PlaceKind::PlayerStart, p, 0);
}

// Junctions and segments refer to each other by index, so both are rebuilt with new numbers. Other
// items are kept or dropped whole, and the large water rectangles are cut to fit.
void CityGenerator::KeepRegion(CityLayout& L, const CityRect& region) {
    if (region.minX <= kCityMin && region.minZ <= kCityMin && region.maxX >= kCityMax && region.maxZ >= kCityMax)
        return;
    L.bounds = L.bounds.Intersect(region);
    auto in = [&](float x, float z) { return region.Contains(x, z); };
    std::vector<int> remap(L.junctions.size(), -1);
    std::vector<Junction> js;
    for (size_t i = 0; i < L.junctions.size(); ++i)
        if (in(L.junctions[i].position.x, L.junctions[i].position.y)) {
            remap[i] = int(js.size());
            js.push_back(L.junctions[i]);
            // The copied arms still hold old segment numbers, so they are cleared and set again
            // below for the segments that stay.
            for (int& a : js.back().arm) a = -1;
        }
    std::vector<RoadSegment> ss;
    // A segment stays only if both its junctions do, so a street that crosses the region's border
    // is removed whole.
    for (const auto& s : L.segments)
        if (remap[size_t(s.from)] >= 0 && remap[size_t(s.to)] >= 0) {
            RoadSegment n = s;
            n.from = remap[size_t(s.from)];
            n.to = remap[size_t(s.to)];
            int si = int(ss.size());
            ss.push_back(n);
            js[size_t(n.from)].arm[n.alongX ? East : North] = si;
            js[size_t(n.to)].arm[n.alongX ? West : South] = si;
        }
    // A second pass drops junctions left without any street. Each kept segment has set an arm at
    // both its ends, so its junctions survive and remap2 is never -1 for them.
    std::vector<Junction> kept;
    std::vector<int> remap2(js.size(), -1);
    for (size_t i = 0; i < js.size(); ++i)
        if (js[i].armCount() > 0) {
            remap2[i] = int(kept.size());
            kept.push_back(js[i]);
        }
    for (auto& s : ss) {
        s.from = remap2[size_t(s.from)];
        s.to = remap2[size_t(s.to)];
    }
    L.junctions = std::move(kept);
    L.segments = std::move(ss);
    // Erases elements whose chosen point is outside the region. Something kept by its centre can
    // still stick out over the border.
    auto filter = [&](auto& vec, auto pos) {
        vec.erase(std::remove_if(vec.begin(), vec.end(),
                                 [&](const auto& e) {
                                     Vector2 p = pos(e);
                                     return !in(p.x, p.y);
                                 }),
                  vec.end());
    };
    filter(L.blocks, [](const CityBlock& b) { return b.kerb.center(); });
    filter(L.ground, [](const GroundPatch& p) { return p.rect.center(); });
    filter(L.buildings, [](const Building& b) { return b.footprint.center(); });
    filter(L.props, [](const Prop& p) { return Vector2{p.position.x, p.position.z}; });
    filter(L.markings, [](const Marking& m) { return m.rect.center(); });
    filter(L.places, [](const CityPlace& p) { return Vector2{p.position.x, p.position.z}; });
    filter(L.fences, [](const Fence& f) { return (f.a + f.b) * 0.5f; });
    // Used for shapes that are too large to judge by their centre: a region may hold a stretch of
    // river without holding its middle. When beds are given, they are copied in step with the
    // rectangles so that the indexes still match.
    auto clip = [&](std::vector<CityRect>& rs, std::vector<float>* beds) {
        std::vector<CityRect> out;
        std::vector<float> outBeds;
        for (size_t i = 0; i < rs.size(); ++i) {
            CityRect c = rs[i].Intersect(region);
            if (!c.valid()) continue;
            out.push_back(c);
            if (beds) outBeds.push_back((*beds)[i]);
        }
        rs = std::move(out);
        if (beds) *beds = std::move(outBeds);
    };
    clip(L.water, &L.waterBed);
    clip(L.channels, nullptr);
    clip(L.piers, nullptr);
    clip(L.bridges, nullptr);
}


// This is the west or south end, since Roads makes segments run east or north. The index is not
// checked.
Vector2 CityLayout::SegmentStart(int s) const { return junctions[size_t(segments[size_t(s)].from)].position; }
Vector2 CityLayout::SegmentEnd(int s) const { return junctions[size_t(segments[size_t(s)].to)].position; }

// Returns the first match, or nullptr if there is none, which can also happen when the region left
// the place out. The pointer goes into `places` and is good only until that vector changes.
const CityPlace* CityLayout::FindPlace(const std::string& name) const {
    for (const auto& p : places)
        if (p.name == name) return &p;
    return nullptr;
}

// Looks at footprints only, not heights, so a point above a roof also counts as inside.
// PlayerStart calls it with a margin of 1.
bool CityLayout::InsideBuilding(float x, float z, float margin) const {
    for (const auto& b : buildings)
        if (b.footprint.Contains(x, z, margin)) return true;
    return false;
}

// A point counts only if it lies in a water rectangle and not under a pier or the bridge, both of
// which overlap the water. The bridge's 2 m ends on land do no harm, as dry points return before
// they are tested.
bool CityLayout::OverWater(float x, float z) const {
    bool wet = false;
    for (const auto& w : water) wet = wet || w.Contains(x, z);
    if (!wet) return false;
    for (const auto& p : piers)
        if (p.Contains(x, z)) return false;
    for (const auto& b : bridges)
        if (b.Contains(x, z)) return false;
    return true;
}
CityLayout CityLayout::Generate(uint64_t seed, const CityRect& region) {
    CityLayout L;
    L.seed = seed;
    L.bounds = {kCityMin, kCityMin, kCityMax, kCityMax};
    // In this order: each step may use what the earlier ones made, and the random source
    // runs through them all.
    CityGenerator g(seed, L);
    g.Roads();
    g.Water();
    g.Blocks();
    g.FillBlocks();
    g.Harbour();
    g.MilitaryBase();
    g.ParkFountain();
    g.CityWall();
    g.NamedPlaces();
    g.Rooftops();
    g.PlayerStart();
    // Comes last because the steps above need every block and the complete random stream. It also
    // means a region shows the same buildings as that part of the whole city with the same seed.
    CityGenerator::KeepRegion(L, region);
    return L;
}

}  // namespace nh
