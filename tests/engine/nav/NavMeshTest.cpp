#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/nav/NavMesh.hpp"
#include "tests/engine/nav/NavTestDir.hpp"

namespace nh {
namespace {

// A 40 m square floor split into several tiles, with a 10 m block in the middle.
NavBuildInput FloorWithBlock(NavArea blockArea = NavArea::NotWalkable, bool flatMarker = false) {
    NavBuildInput in;
    in.settings.tileSize = 32;
    in.settings.useCache = false;
    in.AddQuad(-20, -20, 20, 20, 0, NavArea::Walkable);
    if (flatMarker)
        in.AddQuad(-5, -5, 5, 5, 0, blockArea);
    else
        in.AddBox({-5, 0, -5}, {5, 3, 5}, blockArea);
    return in;
}

float PathLength(const std::vector<Vector3>& c) {
    float len = 0;
    for (size_t i = 1; i < c.size(); ++i) len += Vector3::Distance(c[i - 1], c[i]);
    return len;
}

struct CarveCase {
    const char* name;
    bool flatMarker;
};

class NavMeshCarveTest : public ::testing::TestWithParam<CarveCase> {};

TEST_P(NavMeshCarveTest, ObstacleCarvesFootprintAndPathsGoRound) {
    testing::NavTestDir dir;
    auto mesh = NavMesh::Build(FloorWithBlock(NavArea::NotWalkable, GetParam().flatMarker));
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->tileCount(), 1);

    NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition({-15, 0.5f, 12}, 1.0f, &hit));
    EXPECT_NEAR(hit.position.x, -15, 0.2f);
    EXPECT_NEAR(hit.position.y, 0, 0.3f);
    // The block's footprint, grown by the agent radius, is gone.
    EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, 1.0f, &hit));
    EXPECT_FALSE(mesh->SamplePosition({-5.2f, 0, 0}, 0.1f, &hit));
    ASSERT_TRUE(mesh->SamplePosition({0, 0, 0}, 8.0f, &hit));
    EXPECT_GE(hit.distance, 5.3f);
    EXPECT_FALSE(mesh->SamplePosition({0, 0, 60}, 5.0f, &hit));

    std::vector<Vector3> path;
    ASSERT_TRUE(mesh->CalculatePath({-15, 0, 0}, {15, 0, 0}, &path));
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(path.back().x, 15, 0.2f);
    EXPECT_GT(PathLength(path), 31.0f);
    for (const Vector3& c : path) EXPECT_FALSE(std::abs(c.x) < 5 && std::abs(c.z) < 5) << c.x << "," << c.z;

    ASSERT_TRUE(mesh->Raycast({-15, 0, 0}, {15, 0, 0}, &hit));
    EXPECT_NEAR(hit.position.x, -5.5f, 0.4f);
    EXPECT_LT(hit.normal.x, -0.9f);
    EXPECT_FALSE(mesh->Raycast({-15, 0, 10}, {15, 0, 10}, &hit));
}

INSTANTIATE_TEST_SUITE_P(Shapes, NavMeshCarveTest,
                         ::testing::Values(CarveCase{"SolidBlock", false}, CarveCase{"FlatMarker", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshTest, WalkableBlockTopIsReachableOnlyIfClimbable) {
    testing::NavTestDir dir;
    NavBuildInput in;
    in.settings.useCache = false;
    in.AddQuad(-10, -10, 10, 10, 0, NavArea::Walkable);
    in.AddBox({-2, 0, -2}, {2, 0.3f, 2}, NavArea::Walkable);  // a kerb: climbable
    in.AddBox({4, 0, -2}, {8, 2.0f, 2}, NavArea::Walkable);   // a wall top: not
    auto mesh = NavMesh::Build(in);
    ASSERT_TRUE(mesh);
    std::vector<Vector3> path;
    ASSERT_TRUE(mesh->CalculatePath({-8, 0, 0}, {0, 0.3f, 0}, &path));
    EXPECT_LT(std::hypot(path.back().x, path.back().z), 0.2f);
    ASSERT_TRUE(mesh->CalculatePath({-8, 0, 0}, {6, 2.0f, 0}, &path));
    EXPECT_GT(std::hypot(path.back().x - 6, path.back().z), 1.5f);  // ends short: unreachable
}

TEST(NavMeshTest, NothingWalkableGivesNoMesh) {
    testing::NavTestDir dir;
    Log::Capture log;
    NavBuildInput in;
    in.settings.useCache = false;
    EXPECT_EQ(NavMesh::Build(in), nullptr);
    in.AddBox({0, 0, 0}, {4, 4, 4}, NavArea::NotWalkable);
    EXPECT_EQ(NavMesh::Build(in), nullptr);
    EXPECT_TRUE(log.Contains("no walkable surface"));
}

// ---- cache ------------------------------------------------------------------

NavBuildInput CachedInput() {
    NavBuildInput in = FloorWithBlock();
    in.settings.useCache = true;
    return in;
}

TEST(NavMeshCacheTest, SecondBuildReadsCacheAndOtherInputMisses) {
    testing::NavTestDir dir;
    Log::Capture log;
    NavBuildReport first, second, other;
    auto a = NavMesh::Build(CachedInput(), &first);
    ASSERT_TRUE(a);
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(std::filesystem::exists(first.cacheFile));
    EXPECT_EQ(first.cacheFile.parent_path(), dir.path / "navcache");
    EXPECT_TRUE(log.Contains("navmesh: built"));

    auto b = NavMesh::Build(CachedInput(), &second);
    ASSERT_TRUE(b);
    EXPECT_TRUE(second.fromCache);
    EXPECT_FALSE(second.cacheRejected);
    EXPECT_EQ(b->tileCount(), a->tileCount());
    EXPECT_TRUE(log.Contains("from cache"));
    std::vector<Vector3> pa, pb;
    ASSERT_TRUE(a->CalculatePath({-15, 0, 0}, {15, 0, 0}, &pa));
    ASSERT_TRUE(b->CalculatePath({-15, 0, 0}, {15, 0, 0}, &pb));
    EXPECT_EQ(pa.size(), pb.size());
    EXPECT_NEAR(PathLength(pa), PathLength(pb), 1e-3f);

    NavBuildInput changed = CachedInput();
    changed.settings.agentRadius = 0.8f;
    auto c = NavMesh::Build(changed, &other);
    ASSERT_TRUE(c);
    EXPECT_FALSE(other.fromCache);
    EXPECT_NE(other.cacheFile, first.cacheFile);
    // No temporary files are left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path / "navcache")) {
        EXPECT_EQ(e.path().extension(), ".nav");
        ++files;
    }
    EXPECT_EQ(files, 2);
}

struct Damage {
    const char* name;
    void (*apply)(std::string& bytes);
};

class NavMeshCacheDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(NavMeshCacheDamageTest, DamagedFileIsRebuiltNotTrusted) {
    testing::NavTestDir dir;
    NavBuildReport rep;
    ASSERT_TRUE(NavMesh::Build(CachedInput(), &rep));
    std::string bytes;
    {
        std::ifstream f(rep.cacheFile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    GetParam().apply(bytes);
    {
        std::ofstream f(rep.cacheFile, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }

    Log::Capture log;
    NavBuildReport again;
    auto mesh = NavMesh::Build(CachedInput(), &again);
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(again.fromCache);
    EXPECT_TRUE(again.cacheRejected);
    EXPECT_EQ(log.Count("rejected"), 1);
    std::vector<Vector3> path;
    EXPECT_TRUE(mesh->CalculatePath({-15, 0, 0}, {15, 0, 0}, &path));

    // The rebuild rewrote the file, so the next load is served from it again.
    NavBuildReport third;
    ASSERT_TRUE(NavMesh::Build(CachedInput(), &third));
    EXPECT_TRUE(third.fromCache);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NavMeshCacheDamageTest,
    ::testing::Values(Damage{"FlippedTileByte", [](std::string& b) { b[b.size() / 2] ^= 0x5a; }},
                      Damage{"Truncated", [](std::string& b) { b.resize(b.size() - 100); }},
                      Damage{"TooShortForHeader", [](std::string& b) { b.resize(20); }},
                      Damage{"BadMagic", [](std::string& b) { b[0] = 'X'; }},
                      Damage{"OtherInputHash", [](std::string& b) { b[16] ^= 1; }},
                      Damage{"TrailingGarbage", [](std::string& b) { b += "garbage"; }},
                      Damage{"Empty", [](std::string& b) { b.clear(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nh
