/*
 * Builds navmeshes directly, without an engine, and checks their shape, their queries and the
 * cache file that a build can leave behind. With caching on, a build looks for a file matching its
 * input, loads it if it passes the checks, and otherwise builds afresh and writes the file again.
 * NavBuildReport tells which way was taken. The cache tests build once to get a real file, alter
 * it on disk, and build again with the same input to see it refused, logged once and replaced.
 * Each cache test works in its own NavTestDir, so no file carries over from one to another.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "engine/core/Log.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshCache.hpp"
#include "engine/nav/NavMeshHit.hpp"
#include "engine/prefs/CacheFile.hpp"
#include "tests/engine/nav/NavTestDir.hpp"

namespace nh {
namespace {

// A 40 m square floor split into several tiles, with a 10 m block in the middle.
NavBuildInput FloorWithBlock(NavArea blockArea = NavArea::NotWalkable, bool flatMarker = false) {
    // The 32-cell tiles split the floor, so paths in these tests cross tile borders. Both shapes
    // cover the same 10 m square: the box stands 3 m high, the marker lies flat in the plane of
    // the floor. Caching is off, so each call really builds.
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

// Sums the stretches between corners. The loop starts at the second corner, so an empty path or a
// single corner gives 0.
float PathLength(const std::vector<Vector3>& c) {
    float len = 0;
    for (size_t i = 1; i < c.size(); ++i) len += Vector3::Distance(c[i - 1], c[i]);
    return len;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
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
    // This point is 0.2 m outside the block itself, so it is missing only because of the margin
    // kept for the agent's radius.
    EXPECT_FALSE(mesh->SamplePosition({-5.2f, 0, 0}, 0.1f, &hit));
    ASSERT_TRUE(mesh->SamplePosition({0, 0, 0}, 8.0f, &hit));
    // The block's face is 5 m from the centre, so the nearest mesh must be at least 0.3 m beyond
    // it.
    EXPECT_GE(hit.distance, 5.3f);
    // The floor ends at z = 20, and the search reaches no closer than 55.
    EXPECT_FALSE(mesh->SamplePosition({0, 0, 60}, 5.0f, &hit));

    std::vector<Vector3> path;
    ASSERT_TRUE(mesh->CalculatePath({-15, 0, 0}, {15, 0, 0}, &path));
    // Start, end and at least one turn between them; two corners would mean a straight line
    // through the block.
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(path.back().x, 15, 0.2f);
    // The straight line is 30 m. Round a square grown by 0.5 m the way is about 33 m, so 31 tells
    // the two apart.
    EXPECT_GT(PathLength(path), 31.0f);
    for (const Vector3& c : path) EXPECT_FALSE(std::abs(c.x) < 5 && std::abs(c.z) < 5) << c.x << "," << c.z;

    // True means the ray was stopped. It ends at the margin in front of the block's west face,
    // near -5.5, and the normal points back at the start.
    ASSERT_TRUE(mesh->Raycast({-15, 0, 0}, {15, 0, 0}, &hit));
    EXPECT_NEAR(hit.position.x, -5.5f, 0.4f);
    EXPECT_LT(hit.normal.x, -0.9f);
    // At z = 10 the ray passes clear of the block, and an unobstructed ray returns false.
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
    // The path gets to the middle of the kerb's top, so the 0.3 m step joined the two surfaces.
    EXPECT_LT(std::hypot(path.back().x, path.back().z), 0.2f);
    // The call still succeeds for a goal that cannot be reached and gives a path as far as it can
    // go. Callers have to compare the last corner with the goal.
    ASSERT_TRUE(mesh->CalculatePath({-8, 0, 0}, {6, 2.0f, 0}, &path));
    // The goal is the centre of a 4 m square, 2 m from each edge, so a path that stays on the
    // floor ends well over 1.5 m away.
    EXPECT_GT(std::hypot(path.back().x - 6, path.back().z), 1.5f);  // ends short: unreachable
}

TEST(NavMeshTest, NothingWalkableGivesNoMesh) {
    testing::NavTestDir dir;
    Log::Capture log;
    NavBuildInput in;
    in.settings.useCache = false;
    // No geometry at all; the box added next gives geometry but still nothing to walk on. Both
    // give null.
    EXPECT_EQ(NavMesh::Build(in), nullptr);
    in.AddBox({0, 0, 0}, {4, 4, 4}, NavArea::NotWalkable);
    EXPECT_EQ(NavMesh::Build(in), nullptr);
    EXPECT_TRUE(log.Contains("no walkable surface"));
}

// ---- cache ------------------------------------------------------------------

NavBuildInput CachedInput() {
    // Equal on each call, so all builds with it look up the same cache file. Reseal depends on
    // this for the hash it writes.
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
    // fromCache alone does not show that the file was accepted without complaint, so the next
    // check rules out a rejection too.
    EXPECT_TRUE(second.fromCache);
    EXPECT_FALSE(second.cacheRejected);
    EXPECT_EQ(b->tileCount(), a->tileCount());
    EXPECT_TRUE(log.Contains("from cache"));
    std::vector<Vector3> pa, pb;
    ASSERT_TRUE(a->CalculatePath({-15, 0, 0}, {15, 0, 0}, &pa));
    ASSERT_TRUE(b->CalculatePath({-15, 0, 0}, {15, 0, 0}, &pb));
    EXPECT_EQ(pa.size(), pb.size());
    // The loaded mesh must answer queries like the one that was built, not merely have as many
    // tiles.
    EXPECT_NEAR(PathLength(pa), PathLength(pb), 1e-3f);

    NavBuildInput changed = CachedInput();
    // The agent radius shapes the mesh, so it has to be part of what names the file. Otherwise
    // this build would load a mesh made for a thinner agent.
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
    // One file for each of the two inputs: the second build reused the first file, and the changed
    // input got its own.
    EXPECT_EQ(files, 2);
}

// Edits the raw bytes of the whole file in place. A plain function pointer will do, since the
// lambdas below capture nothing.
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
        // The block closes the stream before the same file is opened for writing.
        std::ifstream f(rep.cacheFile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    GetParam().apply(bytes);
    {
        // Truncating matters for the cases that shorten the file, as old bytes would otherwise
        // remain at the end. Leaving the block flushes it before the next build reads it.
        std::ofstream f(rep.cacheFile, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }

    Log::Capture log;
    NavBuildReport again;
    auto mesh = NavMesh::Build(CachedInput(), &again);
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(again.fromCache);
    // Tells a refused file from one that was simply not there; both would give fromCache false.
    EXPECT_TRUE(again.cacheRejected);
    EXPECT_EQ(log.Count("rejected"), 1);
    std::vector<Vector3> path;
    EXPECT_TRUE(mesh->CalculatePath({-15, 0, 0}, {15, 0, 0}, &path));

    // The rebuild rewrote the file, so the next load is served from it again.
    NavBuildReport third;
    ASSERT_TRUE(NavMesh::Build(CachedInput(), &third));
    EXPECT_TRUE(third.fromCache);
}

// These cases change the file as it lies on disk and leave its checksum as it was. The forged
// cases further down recompute it, so they get past that check and test the ones behind it.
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

// ---- forged cache files -----------------------------------------------------

// A cache file's payload, and the way to put a changed one back under a valid checksum: what a
// crafted or half-synced file looks like to the checksum.
std::vector<unsigned char> PayloadOf(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    // Needs a file at least as long as the envelope; callers pass only files that a build has just
    // written.
    b.erase(b.begin(), b.begin() + long(CacheFile::kEnvelopeSize));
    return b;
}
// Encodes with the hash of CachedInput(), so the result is found and opened by the next build with
// that input. It must go to the path which that build reported.
void Reseal(const std::filesystem::path& file, const std::vector<unsigned char>& payload) {
    const auto bytes = CacheFile::Encode(NavMeshCache::Kind(), NavMeshCache::HashInput(CachedInput()), payload);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The payload: grid header (24 bytes), then per tile a 16-byte header and the Detour blob.
constexpr size_t kGrid = 24, kTileHead = 16, kFirstTile = kGrid + kTileHead;

// Pointers into the first tile's Detour blob, laid out as Detour lays it out.
struct TileView {
    // Walks the blob section by section, as each start depends on the counts in the header. The
    // counts must still be true when this runs, so a case makes its view before it changes
    // anything. The pointers look into the vector and die if it is resized.
    explicit TileView(std::vector<unsigned char>& p) {
        unsigned char* d = p.data() + kFirstTile;
        h = reinterpret_cast<dtMeshHeader*>(d);
        // Rounds up to a multiple of four, since sections are padded: 10 becomes 12 and 12 stays
        // 12.
        auto a4 = [](size_t n) { return (n + 3) & ~size_t(3); };
        // A vertex is three floats, hence 12 bytes.
        d += a4(sizeof(dtMeshHeader)) + a4(12 * size_t(h->vertCount));
        polys = reinterpret_cast<dtPoly*>(d);
        // Skips two sections at once, the polygons and the links; the links need no pointer here.
        d += a4(sizeof(dtPoly) * size_t(h->polyCount)) + a4(sizeof(dtLink) * size_t(h->maxLinkCount));
        details = reinterpret_cast<dtPolyDetail*>(d);
        d += a4(sizeof(dtPolyDetail) * size_t(h->detailMeshCount)) + a4(12 * size_t(h->detailVertCount));
        tris = d;
        d += a4(4 * size_t(h->detailTriCount));
        nodes = reinterpret_cast<dtBVNode*>(d);
    }
    dtMeshHeader* h;
    dtPoly* polys;
    dtPolyDetail* details;
    unsigned char* tris;
    dtBVNode* nodes;
};

// Every forged file, checksum and all, is refused before Detour sees it (or, when only Detour
// can tell, refused by Detour), reported once and rebuilt; the game gets a working mesh.
TEST(NavMeshCacheTest, ForgedFilesWithAValidChecksumAreRebuiltNotHandedToDetour) {
    struct Forgery {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> apply;
    };
    // Each case breaks one rule and leaves the rest of the payload intact, so a refusal points to
    // the check for that rule. The oversized tile, for instance, sets the top byte of a
    // little-endian 32-bit size to 0x40, which claims about a gigabyte.
    const Forgery cases[] = {
        {"a polygon count that does not match the size", [](auto& p) { TileView(p).h->polyCount += 1; }},
        {"a vertex index out of range", [](auto& p) { TileView(p).polys[0].verts[1] = 0xfff0; }},
        {"a neighbour out of range", [](auto& p) { TileView t(p); t.polys[0].neis[0] = uint16_t(t.h->polyCount + 5); }},
        {"a detail mesh past the end", [](auto& p) { TileView(p).details[0].triBase = 1u << 30; }},
        {"a detail triangle index out of range", [](auto& p) { TileView(p).tris[0] = 250; }},
        {"a tree node out of range", [](auto& p) { TileView t(p); t.nodes[0].i = t.h->polyCount + 3; }},
        {"a tree escape past the end", [](auto& p) { TileView t(p); t.nodes[0].i = -(t.h->bvNodeCount + 2); }},
        {"no links", [](auto& p) { TileView(p).h->maxLinkCount = 0; }},
        {"a polygon with 200 corners", [](auto& p) { TileView(p).polys[0].vertCount = 200; }},
        {"a non-finite vertex", [](auto& p) {
             float nan = std::numeric_limits<float>::quiet_NaN();
             // The Detour header takes 100 bytes, so this overwrites the x of the first vertex.
             std::memcpy(p.data() + kFirstTile + 100, &nan, 4);
         }},
        {"a grid of zero width", [](auto& p) { std::memset(p.data() + 16, 0, 4); }},
        {"a huge tile count", [](auto& p) { p[0] = p[1] = p[2] = 0xff; }},
        {"a tile size that runs past the end", [](auto& p) { p[kGrid + 8 + 3] = 0x40; }},
        {"two tiles in one place",  // only Detour can tell
         [](auto& p) {
             int32_t size;
             // The tile's size sits 8 bytes into its cache header, after the two coordinates.
             std::memcpy(&size, p.data() + kGrid + 8, 4);
             // The second tile's cache header follows the first blob, rounded up to four bytes.
             // This needs a mesh of at least two tiles.
             const size_t second = kFirstTile + ((size_t(size) + 3) & ~size_t(3));
             std::memcpy(p.data() + second, p.data() + kGrid, 8);                        // cache x, z
             // Detour keeps its own copy of the coordinates after two 4-byte fields. Both copies
             // are changed so that they still agree, and the clash with the first tile is the only
             // thing wrong.
             std::memcpy(p.data() + second + kTileHead + 8, p.data() + kFirstTile + 8, 8);  // Detour x, y
         }},
    };
    for (const Forgery& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so the first build writes a good file instead of finding
        // the last one.
        testing::NavTestDir dir;
        NavBuildReport rep;
        ASSERT_TRUE(NavMesh::Build(CachedInput(), &rep));
        auto payload = PayloadOf(rep.cacheFile);
        // The tree cases write to the first node, so the tile must have a tree.
        ASSERT_GT(TileView(payload).h->bvNodeCount, 0);
        c.apply(payload);
        Reseal(rep.cacheFile, payload);

        Log::Capture log;
        NavBuildReport again;
        auto mesh = NavMesh::Build(CachedInput(), &again);
        ASSERT_TRUE(mesh);
        EXPECT_FALSE(again.fromCache);
        EXPECT_TRUE(again.cacheRejected);
        EXPECT_EQ(log.Count("rejected"), 1) << ::testing::PrintToString(log.lines());
        std::vector<Vector3> path;
        EXPECT_TRUE(mesh->CalculatePath({-15, 0, 0}, {15, 0, 0}, &path));
        NavBuildReport third;
        ASSERT_TRUE(NavMesh::Build(CachedInput(), &third));
        EXPECT_TRUE(third.fromCache) << "the rebuild replaced the forged file";
    }
}

// A fixed run of seeded mutations of a real cache file, each sealed with a valid checksum, run
// through the whole load and a few queries: under the sanitizers, any bad read or write the
// checks let through fails here.
TEST(NavMeshCacheFuzz, MutatedTilesNeverReachDetourUnchecked) {
    testing::NavTestDir dir;
    NavBuildReport rep;
    ASSERT_TRUE(NavMesh::Build(CachedInput(), &rep));
    const auto good = PayloadOf(rep.cacheFile);
    // The fixed seed gives the same mutations on each run with the same standard library, so a
    // failing input can be found again by its number.
    std::mt19937 rng(0xd7);
    // Picks from 0 to n - 1. n must not be 0, as n - 1 would wrap round to the largest size_t.
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    // Keeps hundreds of rejection messages off the console; the level is put back after the loop.
    Log::SetStderrLevel(LogLevel::Error);
    int loaded = 0;
    constexpr int kInputs = 400;
    for (int n = 0; n < kInputs; ++n) {
        // Each input starts from the good payload, so edits do not pile up and the inputs stay
        // independent.
        auto p = good;
        const int edits = 1 + int(pick(4));
        for (int e = 0; e < edits; ++e) {
            const size_t at = pick(p.size());
            switch (pick(4)) {
                // Flips a single bit, the smallest change there is.
                case 0: p[at] = static_cast<unsigned char>(p[at] ^ (1u << pick(8))); break;
                case 1: p[at] = static_cast<unsigned char>(pick(256)); break;
                // Works on the aligned word round the chosen byte: at = 10 sets bytes 8 and 9, the
                // low half of a little-endian 32-bit value.
                case 2: p[at & ~size_t(3)] = p[(at & ~size_t(3)) + 1] = 0xff; break;  // a count or index gone wild
                // Zeroes an aligned word. The minimum keeps the write inside the payload if its
                // last word is cut short.
                default: std::memset(&p[at & ~size_t(3)], 0, std::min<size_t>(4, p.size() - (at & ~size_t(3))));
            }
        }
        Reseal(rep.cacheFile, p);
        NavBuildReport r;
        auto mesh = NavMesh::Build(CachedInput(), &r);
        // Whether the file was loaded or refused, the build has to deliver a mesh.
        ASSERT_TRUE(mesh) << "input " << n;
        // Counted but not asserted: some mutations leave a valid file, and loading those is
        // correct.
        loaded += r.fromCache;
        std::vector<Vector3> path;
        // The result is ignored, as a changed but valid mesh may have no such path. What matters
        // is that the query runs without a bad access.
        mesh->CalculatePath({-15, 0, -15}, {15, 0, 15}, &path);
        NavMeshHit hit;
        mesh->SamplePosition({3, 1, 12}, 4, &hit);
    }
    Log::SetStderrLevel(LogLevel::Info);
    // Most single-bit changes land in vertex heights and flags, which Detour takes as they are.
    std::printf("%d of %d mutated files were loaded, the rest rebuilt\n", loaded, kInputs);
}

}  // namespace
}  // namespace nh
