#include <gtest/gtest.h>

#include "content/city/CityGenerator.hpp"

namespace nh {
namespace {

// The street grid on its own: every arm points at a segment that ends at that junction, and
// the crossings of four arms get signals.
TEST(CityGeneratorTest, RoadsAloneMakeAConsistentGridWithSignalsAtCrossings) {
    CityLayout L;
    CityGenerator(7, L).Roads();
    ASSERT_FALSE(L.segments.empty());
    EXPECT_TRUE(L.blocks.empty() && L.buildings.empty()) << "the step makes roads only";
    int crossings = 0, bridges = 0;
    for (size_t j = 0; j < L.junctions.size(); ++j) {
        const Junction& jn = L.junctions[j];
        for (int a : jn.arm) {
            if (a < 0)
                continue;
            EXPECT_TRUE(L.segments[size_t(a)].from == int(j) || L.segments[size_t(a)].to == int(j));
        }
        if (jn.armCount() == 4) {
            ++crossings;
            EXPECT_TRUE(jn.signals);
        }
        EXPECT_GE(jn.armCount(), 1);
    }
    for (const RoadSegment& s : L.segments) bridges += s.bridge;
    EXPECT_GT(crossings, 20);
    EXPECT_EQ(bridges, 1) << "one road crosses the river";
}

// Cutting to a region keeps each water surface with its own bed height and drops what lies
// outside, remapping the network that is left.
TEST(CityGeneratorTest, KeepRegionClipsWaterWithItsBedsAndRemapsTheRoads) {
    CityLayout L;
    L.bounds = {CityLayout::kCityMin, CityLayout::kCityMin, CityLayout::kCityMax, CityLayout::kCityMax};
    L.water = {{-400, -400, -300, -300}, {0, 0, 50, 50}};
    L.waterBed = {-8, -4.5f};
    L.junctions.resize(3);
    L.junctions[0].position = {-450, 0};
    L.junctions[1].position = {10, 10};
    L.junctions[2].position = {40, 10};
    L.segments = {{0, 1, true}, {1, 2, true}};
    L.junctions[0].arm[East] = 0;
    L.junctions[1].arm[West] = 0;
    L.junctions[1].arm[East] = 1;
    L.junctions[2].arm[West] = 1;
    L.props.push_back({PropKind::Lamp, {20, 0, 20}});
    L.props.push_back({PropKind::Lamp, {-420, 0, 20}});
    CityGenerator::KeepRegion(L, {-100, -100, 100, 100});
    ASSERT_EQ(L.water.size(), 1u);
    EXPECT_EQ(L.water[0], (CityRect{0, 0, 50, 50}));
    ASSERT_EQ(L.waterBed.size(), 1u);
    EXPECT_EQ(L.waterBed[0], -4.5f);
    ASSERT_EQ(L.junctions.size(), 2u);
    ASSERT_EQ(L.segments.size(), 1u);
    EXPECT_EQ(L.segments[0].from, 0);
    EXPECT_EQ(L.segments[0].to, 1);
    EXPECT_EQ(L.junctions[0].arm[East], 0);
    EXPECT_EQ(L.junctions[0].arm[West], -1) << "the cut segment's arm is gone";
    EXPECT_EQ(L.props.size(), 1u);
}

}  // namespace
}  // namespace nh
