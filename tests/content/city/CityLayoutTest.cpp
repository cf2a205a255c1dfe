/*
 * Generates whole cities from a seed and checks the resulting layout as plain data: repeatability,
 * size and districts, building placement, named places, and the road network left after cutting to
 * a region. The tests share one full city from Full() and only read it, so they can run in any
 * order. Where a second seed, a repeat or a smaller region is needed, the test generates its own
 * layout and, except for the region's own checks, compares it with the shared one.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/city/CityLayout.hpp"

namespace nh {
namespace {

// The static local is built on the first call and reused afterwards, so the full city is generated
// once per test process.
const CityLayout& Full() {
    static const CityLayout layout = CityLayout::Generate(20240611);
    return layout;
}

TEST(CityLayoutTest, SameSeedGivesTheSameCityAndAnotherSeedAnother) {
    CityLayout again = CityLayout::Generate(20240611);
    const CityLayout& a = Full();
    // The size checks are ASSERTs because the loops index both lists with the same i; a mismatch
    // must stop the test before it reads past the shorter one.
    ASSERT_EQ(a.buildings.size(), again.buildings.size());
    for (size_t i = 0; i < a.buildings.size(); ++i) {
        EXPECT_EQ(a.buildings[i].footprint, again.buildings[i].footprint);
        EXPECT_EQ(a.buildings[i].TopHeight(), again.buildings[i].TopHeight());
    }
    ASSERT_EQ(a.props.size(), again.props.size());
    for (size_t i = 0; i < a.props.size(); ++i) EXPECT_EQ(a.props[i].position, again.props[i].position);
    ASSERT_EQ(a.places.size(), again.places.size());
    for (size_t i = 0; i < a.places.size(); ++i) EXPECT_EQ(a.places[i].position, again.places[i].position);

    CityLayout other = CityLayout::Generate(7);
    int differ = 0;
    // Two seeds may give lists of different length, so only the common part is compared. A few
    // equal heights are tolerated; at least 11 must differ.
    for (size_t i = 0; i < std::min(a.buildings.size(), other.buildings.size()); ++i)
        differ += a.buildings[i].TopHeight() != other.buildings[i].TopHeight();
    EXPECT_GT(differ, 10);
}

TEST(CityLayoutTest, CoversASquareKilometreWithEveryDistrict) {
    const CityLayout& L = Full();
    // Allows five percent under a full square kilometre: 980 by 980 m (960400) passes, 970 by 970
    // m (940900) does not.
    EXPECT_GE(L.bounds.width() * L.bounds.depth(), 0.95e6f);
    std::set<District> seen;
    for (const auto& b : L.blocks) seen.insert(b.district);
    for (District d : {District::Downtown, District::Residential, District::Park, District::Industrial,
                       District::Harbour, District::Military, District::Riverside, District::Police,
                       District::Parking, District::BuildingSite})
        EXPECT_TRUE(seen.count(d)) << DistrictName(d);
    // The start values lose to the first real building; with no buildings they stay and both
    // height checks fail.
    float tallest = 0, lowest = 1e9f;
    for (const auto& b : L.buildings) {
        tallest = std::max(tallest, b.TopHeight());
        lowest = std::min(lowest, b.TopHeight());
    }
    EXPECT_GT(tallest, 120);
    EXPECT_LT(lowest, 10);
    EXPECT_EQ(L.bridges.size(), 1u);
    EXPECT_GE(L.piers.size(), 3u);
}

TEST(CityLayoutTest, BuildingsStandInsideTheirBlocksClearOfRoadsAndEachOther) {
    const CityLayout& L = Full();
    for (size_t i = 0; i < L.buildings.size(); ++i) {
        const CityRect& f = L.buildings[i].footprint;
        bool inBlock = false;
        // Both rectangles are axis-aligned, so two opposite corners inside the same kerb put the
        // whole footprint inside it.
        for (const auto& b : L.blocks) inBlock = inBlock || (b.kerb.Contains(f.minX, f.minZ) && b.kerb.Contains(f.maxX, f.maxZ));
        EXPECT_TRUE(inBlock) << "building " << i << " at " << f.center().x << "," << f.center().y;
        EXPECT_FALSE(L.OverWater(f.center().x, f.center().y)) << i;
        // Starting at i + 1 tests each pair once and never a building against itself.
        for (size_t j = i + 1; j < L.buildings.size(); ++j)
            EXPECT_FALSE(f.Overlaps(L.buildings[j].footprint)) << i << " and " << j;
    }
}

TEST(CityLayoutTest, NamedPlacesAreUniqueAndStandOnOpenGround) {
    const CityLayout& L = Full();
    std::set<std::string> names;
    for (const auto& p : L.places) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
        EXPECT_FALSE(L.OverWater(p.position.x, p.position.z)) << p.name;
        // InsideBuilding gets only x and z, so a spot on a roof counts as inside; these two kinds
        // are therefore exempt.
        bool onRoof = p.kind == PlaceKind::Rooftop || p.kind == PlaceKind::HelicopterSpot;
        if (!onRoof) {
            EXPECT_FALSE(L.InsideBuilding(p.position.x, p.position.z, 0.5f)) << p.name;
        }
        EXPECT_TRUE(L.bounds.Contains(p.position.x, p.position.z)) << p.name;
    }
    for (const char* n : {"PlayerStart", "HelicopterSpot", "TankSpot", "PoliceCarSpot_0", "CarSpot_0", "BikeSpot_0",
                          "Downtown", "Park", "Harbour", "Industrial", "MilitaryBase", "Residential", "Rooftop_0",
                          "DropOff_Pier", "Spawn_0"})
        EXPECT_NE(L.FindPlace(n), nullptr) << n;
    // The helicopter waits on a roof, the tank inside the fenced base.
    const CityPlace* heli = L.FindPlace("HelicopterSpot");
    ASSERT_TRUE(heli);
    EXPECT_GT(heli->position.y, 30);
    EXPECT_TRUE(L.InsideBuilding(heli->position.x, heli->position.z));
}

TEST(CityLayoutTest, RegionKeepsAConsistentPieceOfTheNetwork) {
    // The region is 480 by 220 m, about a tenth of the full area, so the limit of a quarter of the
    // buildings leaves room for uneven density.
    CityLayout small = CityLayout::Generate(20240611, {-330, -110, 150, 110});
    EXPECT_LT(small.buildings.size(), Full().buildings.size() / 4);
    EXPECT_FALSE(small.segments.empty());
    for (const auto& s : small.segments) {
        ASSERT_GE(s.from, 0);
        ASSERT_LT(size_t(s.to), small.junctions.size());
    }
    for (size_t j = 0; j < small.junctions.size(); ++j)
        for (int a : small.junctions[j].arm) {
            // A negative arm means no road on that side; it must be skipped before the cast, since
            // size_t(-1) would index far out of range.
            if (a < 0) continue;
            EXPECT_TRUE(small.segments[size_t(a)].from == int(j) || small.segments[size_t(a)].to == int(j));
        }
    EXPECT_NE(small.FindPlace("PlayerStart"), nullptr);
    EXPECT_FALSE(small.water.empty());
    EXPECT_FALSE(small.bridges.empty());
}

}  // namespace
}  // namespace nh
