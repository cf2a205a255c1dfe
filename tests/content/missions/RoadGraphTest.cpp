#include <gtest/gtest.h>

#include <cmath>

#include "content/missions/MissionGuidance.hpp"

namespace nh::testing {

namespace {

// A 3 x 3 grid of junctions 100 m apart (index = row * 3 + column, row 0 at z = 0), with the
// middle row's west road missing: routes must go round it.
RoadGraph Grid() {
    RoadGraph g;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g.junctions.push_back({100.0f * float(c), 100.0f * float(r)});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c + 1 < 3; ++c)
            if (!(r == 1 && c == 0))
                g.roads.push_back({r * 3 + c, r * 3 + c + 1});
    for (int r = 0; r + 1 < 3; ++r)
        for (int c = 0; c < 3; ++c) g.roads.push_back({r * 3 + c, (r + 1) * 3 + c});
    return g;
}

float Length(const std::vector<Vector3>& p) {
    float l = 0;
    for (size_t i = 1; i < p.size(); ++i) l += std::hypot(p[i].x - p[i - 1].x, p[i].z - p[i - 1].z);
    return l;
}

// Every leg of the route lies on a road: it runs along one axis of the grid.
bool AlongRoads(const std::vector<Vector3>& p) {
    for (size_t i = 2; i + 1 < p.size(); ++i)
        if (std::abs(p[i].x - p[i - 1].x) > 0.01f && std::abs(p[i].z - p[i - 1].z) > 0.01f)
            return false;
    return true;
}

}  // namespace

TEST(RoadGraph, RoutesRunAlongTheRoadsTheShortestWayAndEndAtTheGoal) {
    const RoadGraph g = Grid();
    struct Case {
        Vector3 from, to;
        float length;  // metres, kerb offsets included
    };
    const Case cases[] = {
        // Beside one road: straight along it.
        {{10, 0, 5}, {90, 0, 5}, 5 + 80 + 5},
        // Across the grid: the two legs of the L.
        {{0, 0, 3}, {200, 0, 197}, 3 + 200 + 100 + 97},
        // From the west end of the missing road to just north of its east end: round the block,
        // onto the goal's road from its far end.
        {{2, 0, 100}, {100, 0, 102}, 2 + 200 + 98},
    };
    for (const Case& c : cases) {
        const auto route = g.Route(c.from, c.to);
        ASSERT_GE(route.size(), 2u);
        EXPECT_EQ(route.front(), c.from);
        EXPECT_EQ(route.back(), c.to);
        EXPECT_TRUE(AlongRoads(route));
        EXPECT_NEAR(Length(route), c.length, 1.0f) << "from " << c.from.x << "," << c.from.z;
    }
}

TEST(RoadGraph, WithoutRoadsTheRouteIsTheStraightLine) {
    RoadGraph empty;
    const auto route = empty.Route({1, 0, 2}, {30, 0, 40});
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route.back(), (Vector3{30, 0, 40}));
    // A broken road (bad junction index) is skipped, not followed.
    empty.junctions = {{0, 0}};
    empty.roads = {{0, 7}};
    EXPECT_EQ(empty.Route({1, 0, 2}, {30, 0, 40}).size(), 2u);
}

}  // namespace nh::testing
