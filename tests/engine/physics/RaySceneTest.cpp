// Rays against static meshes go through Embree; these check that it answers exactly as Bullet
// does and that its scene follows the colliders.
#include "engine/core/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "tests/engine/physics/PhysicsFixture.hpp"

namespace nh {
namespace {

using testing::PhysicsFixture;

// A tiled ground with closed box buildings on it: shared edges, walls, roofs and insides.
std::shared_ptr<CollisionMesh> Blocks(int blocks) {
    // The ground is a square grid centred on the origin, two 5 m cells to a block. Blocks(6) gives
    // 12 cells a side, spans -30 to 30 and has 13 by 13 vertices.
    std::vector<Vector3> v;
    std::vector<uint32_t> idx;
    const int cells = blocks * 2;
    const float cell = 5, half = cells * cell * 0.5f;
    // The loops run to `cells` inclusive because a row of n cells has n + 1 vertices. Neighbouring
    // cells reuse them, which is what makes the edges shared.
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) v.push_back({x * cell - half, 0, z * cell - half});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // a is the cell's corner, b its neighbour in x, c its neighbour in z and d the one
            // opposite. Both triangles wind so that their cross product points up.
            uint32_t a = uint32_t(z * (cells + 1) + x), b = a + 1, c = a + uint32_t(cells + 1), d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    for (int bz = 0; bz < blocks; ++bz)
        for (int bx = 0; bx < blocks; ++bx) {
            // Each building is 6 m wide and starts 2 m into its 10 m lot, leaving 4 m between
            // neighbours. In Blocks(6) the first one runs from -28 to -22.
            float x0 = bx * 10.0f - half + 2, z0 = bz * 10.0f - half + 2, x1 = x0 + 6, z1 = z0 + 6;
            // Heights vary between 6, 11, 16 and 21 so that neighbours seldom share a roof plane.
            // For bx 1, bz 0 the remainder is 3, which gives 21.
            float h = 6.0f + float((bx * 7 + bz * 13) % 4) * 5.0f;
            // Taken before the corners are appended, since the face indices below count from the
            // building's first vertex.
            uint32_t base = uint32_t(v.size());
            // The bits of k pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. So k = 6 is
            // (x0, h, z1).
            for (int k = 0; k < 8; ++k) v.push_back({(k & 1) ? x1 : x0, (k & 2) ? h : 0.0f, (k & 4) ? z1 : z0});
            // No floor: it would lie in the ground's plane, where either triangle is a right answer.
            for (uint32_t f : {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5})
                idx.push_back(base + f);
        }
    return CollisionMesh::Create(std::move(v), std::move(idx));
}

// A square of `half` metres each way in the XY plane, facing -z.
std::shared_ptr<CollisionMesh> Wall(float half) {
    return CollisionMesh::Create({{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}},
                                 {0, 1, 2, 0, 2, 3});
}

class RaySceneTest : public PhysicsFixture {
protected:
    // Reaches into the physics internals so that a test can read who answers: `attached` counts
    // the meshes held by the Embree scene, and `failed` tells that it gave up.
    RayScene& rays() { return PhysicsWorld::Get().impl().rays; }
    // Makes a mesh collider without a Rigidbody, which is what qualifies it for the Embree scene.
    // Layer and position are set before the collider is added, so it never exists at the origin.
    MeshCollider* Mesh(const std::string& name, std::shared_ptr<CollisionMesh> mesh, const Vector3& pos, int layer = 0) {
        GameObject* go = Make(name);
        go->layer = layer;
        go->transform()->SetPosition(pos);
        auto* mc = go->AddComponent<MeshCollider>();
        mc->sharedMesh = std::move(mesh);
        return mc;
    }
    // The object hit by a ray straight down onto (x, z), or null.
    GameObject* Down(float x, float z, int mask = Physics::DefaultRaycastLayers,
                     QueryTriggerInteraction t = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        // The ray runs from y 50 to y -50. The default mask leaves out layer 2, so objects there
        // need an explicit mask.
        return Physics::Raycast({x, 50, z}, {0, -1, 0}, hit, 100, mask, t) ? hit.collider->gameObject() : nullptr;
    }
};

void ExpectSameHit(const RaycastHit& e, const RaycastHit& b, const std::string& what) {
    EXPECT_EQ(e.collider, b.collider) << what;
    EXPECT_EQ(e.rigidbody, b.rigidbody) << what;
    EXPECT_NEAR(e.distance, b.distance, 1e-3f + 1e-5f * b.distance) << what;
    EXPECT_NEAR((e.point - b.point).magnitude(), 0, 1e-3f + 1e-5f * b.distance) << what;
    EXPECT_NEAR((e.normal - b.normal).magnitude(), 0, 1e-4f) << what;
    EXPECT_EQ(e.triangleIndex, b.triangleIndex) << what;
}

// Asks the same queries of the same unmoving scene twice, first with Embree in use and then with
// it switched off, and compares the answers pair by pair.
TEST_F(RaySceneTest, AnswersRandomRaysExactlyAsBulletDoes) {
    Mesh("city", Blocks(6), {0, 0, 0});
    // Rotation with unequal scale is the hard case for normals: turning them like directions is
    // not enough, they need the inverse scale. Layer 9 belongs to this mesh alone, so one of the
    // masks below isolates it.
    MeshCollider* tilted = Mesh("tilted", Blocks(2), {10, 5, -8}, 9);
    tilted->transform()->SetRotation(Quaternion::Euler(20, 35, 0));
    tilted->transform()->SetLocalScale({1.5f, 0.5f, 1.2f});
    Mesh("ignored", Blocks(1), {-12, 12, 6}, 2);
    Mesh("mesh-trigger", Blocks(1), {12, 20, 12})->isTrigger = true;
    for (int i = 0; i < 12; ++i) {
        // The boxes are 4 m wide and 5.3 m apart in x, so they do not overlap one another.
        Rigidbody* rb = Body("box" + std::to_string(i), {float(i) * 5.3f - 27.1f, 2.2f + float(i % 4) * 3, float(i) * 3.1f - 15.7f},
                             1, {4, 3, 4});
        // Gravity would make the bodies fall during the step.
        rb->useGravity = false;
    }
    GameObject* ball = Make("ball");
    ball->transform()->SetPosition({-5, 2, -5});
    ball->AddComponent<SphereCollider>()->radius = 1.5f;
    // Nothing here shares a plane with the city: where two surfaces coincide either is a right answer.
    Box("zone", {5.5f, 4.3f, 4.7f}, {4.6f, 5, 4.6f})->GetComponent<BoxCollider>()->isTrigger = true;
    // The only step in this test. Both rounds must see the same poses, so nothing may step between
    // them.
    StepFrames(1);

    struct Query {
        Vector3 origin, dir;
        float length;
        int mask;
        QueryTriggerInteraction triggers;
    };
    const int masks[] = {Physics::DefaultRaycastLayers, Physics::AllLayers, 1 << 9, 1 << 2, 1 << 0, 0};
    std::vector<Query> queries;
    // A fixed seed gives the same queries on each run, so the number in a failure message can be
    // looked up again.
    RandomSource rng(99);
    for (int i = 0; i < 1500; ++i) {
        Query q;
        // The origins reach past the city's edge at 30 and down to 2 m below its ground, so some
        // rays start outside it or come from beneath.
        q.origin = {rng.Range(-35.0f, 35.0f), rng.Range(-2.0f, 40.0f), rng.Range(-35.0f, 35.0f)};
        // Mostly downward, as the game's ground and aim rays are; some in any direction.
        q.dir = i % 3 ? Vector3{rng.Range(-0.7f, 0.7f), -1, rng.Range(-0.7f, 0.7f)} : rng.OnUnitSphere();
        // One ray in five is cut to between 1 and 30 m, so that some end before a surface they
        // would otherwise hit.
        q.length = i % 5 ? 120.0f : rng.Range(1.0f, 30.0f);
        // Direction, length, mask and trigger mode each cycle with their own period to vary the
        // mix. Query 4, for example, points downward, is 120 long, sees layer 0 only and ignores
        // triggers. The last mask is 0 and must miss everything.
        q.mask = masks[i % 6];
        q.triggers = i % 4 ? QueryTriggerInteraction::UseGlobal : QueryTriggerInteraction::Ignore;
        queries.push_back(q);
    }
    struct Answer {
        bool hit;
        RaycastHit closest;
        std::vector<RaycastHit> all;
        bool line;
        RaycastHit lineHit;
    };
    // Puts each query three ways: nearest hit, all hits, and a segment. The result keeps the order
    // of `queries`, so the two rounds can be compared by index.
    auto ask = [&] {
        std::vector<Answer> out;
        for (const Query& q : queries) {
            Answer a;
            a.hit = Physics::Raycast(q.origin, q.dir, a.closest, q.length, q.mask, q.triggers);
            a.all = Physics::RaycastAll(q.origin, q.dir, q.length, q.mask, q.triggers);
            // The directions are not unit length, so the segment's end is built from the
            // normalized one. Otherwise the segment would be longer than the ray it is meant to
            // match.
            a.line = Physics::Linecast(q.origin, q.origin + q.dir.normalized() * q.length, a.lineHit, q.mask,
                                       q.triggers);
            out.push_back(std::move(a));
        }
        return out;
    };
    const std::vector<Answer> embree = ask();
    // City, tilted and ignored make three. The mesh on layer 2 is attached as well, because layers
    // are sorted out by the query's mask.
    EXPECT_EQ(rays().attached, 3) << "the solid static meshes, not the trigger";
    PhysicsWorld::Get().impl().SetRaySceneEnabled(false);
    const std::vector<Answer> bullet = ask();
    // Nothing attached shows that the second round was answered by Bullet alone.
    EXPECT_EQ(rays().attached, 0);

    int meshHits = 0, mixed = 0;
    for (size_t i = 0; i < queries.size(); ++i) {
        const std::string what = "query " + std::to_string(i);
        const Answer &e = embree[i], &b = bullet[i];
        // Asserted rather than expected, since the code below reads the hit's fields on both
        // sides.
        ASSERT_EQ(e.hit, b.hit) << what;
        if (e.hit) {
            ExpectSameHit(e.closest, b.closest, what);
            // A triangle index of zero or more marks a hit on a mesh; hits on other shapes stay
            // negative.
            meshHits += e.closest.triangleIndex >= 0;
        }
        ASSERT_EQ(e.line, b.line) << what;
        if (e.line) ExpectSameHit(e.lineHit, b.lineHit, what + " line");
        // The sizes must match before the loop indexes both lists with the same k.
        ASSERT_EQ(e.all.size(), b.all.size()) << what;
        bool sawMesh = false, sawOther = false;
        for (size_t k = 0; k < e.all.size(); ++k) {
            ExpectSameHit(e.all[k], b.all[k], what + " all " + std::to_string(k));
            (e.all[k].triangleIndex >= 0 ? sawMesh : sawOther) = true;
        }
        // Counts the queries whose list holds both a mesh and some other shape, where hits from
        // two sources had to be merged in order.
        mixed += sawMesh && sawOther;
    }
    // The rays must have exercised the meshes and their mix with Bullet's bodies.
    EXPECT_GT(meshHits, 300);
    EXPECT_GT(mixed, 10);
}

TEST_F(RaySceneTest, NearestFirstAcrossEmbreeAndBullet) {
    // Along z stand a trigger at 2, a wall at 5, a dynamic box at 10 and a wall at 15, so static
    // meshes and Bullet's shapes alternate.
    GameObject* near = Mesh("near-wall", Wall(3), {0, 0, 5})->gameObject();
    Rigidbody* box = Body("box", {0, 0, 10});
    box->useGravity = false;
    GameObject* far = Mesh("far-wall", Wall(3), {0, 0, 15})->gameObject();
    Box("zone", {0, 0, 2})->GetComponent<BoxCollider>()->isTrigger = true;

    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.collider->gameObject()->name);
        return out;
    };
    EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})),
              (std::vector<std::string>{"zone", "near-wall", "box", "far-wall"}));
    // Backwards from z 20, a reach of 12 ends at z 8: past the far wall and the box, but short of
    // the near wall at 5.
    EXPECT_EQ(names(Physics::RaycastAll({0, 0, 20}, {0, 0, -1}, 12)), (std::vector<std::string>{"far-wall", "box"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), near);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
    EXPECT_EQ(hit.transform(), near->transform());

    // A body in front of the static wall wins; one just behind it does not.
    box->transform()->SetPosition({0, 0, 4});
    StepFrames(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.rigidbody, box);
    // The unit box centred at 4 has its near face at 3.5, ahead of the wall at 5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    // Now the near face is at 5.1, only 0.1 behind the wall, so a wrong choice between the two
    // sources would show.
    box->transform()->SetPosition({0, 0, 5.6f});
    StepFrames(1);
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, hit, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), near);
    EXPECT_FALSE(Physics::Linecast({0, 0, 3}, {0, 0, 4.9f})) << "the segment stops short of the wall";
    ASSERT_TRUE(Physics::Linecast({0, 0, 10}, {0, 0, 20}, hit));
    EXPECT_EQ(hit.collider->gameObject(), far) << "a segment that starts past the near wall";
    // The two walls; the box, a body, is never counted.
    EXPECT_EQ(rays().attached, 2);
}

// Takes one collider through a chain of changes, each starting from the state the last one left,
// so the blocks cannot be reordered. An `attached` count of 1 means Embree holds the mesh, 0 that
// Bullet answers for it.
TEST_F(RaySceneTest, SceneFollowsTheColliders) {
    // Wall builds its square upright in the XY plane, where a vertical ray would only graze it
    // edge-on, hence the turn about x.
    MeshCollider* street = Mesh("street", Wall(10), {0, 0, 0});
    street->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // lie flat
    GameObject* go = street->gameObject();
    EXPECT_EQ(Down(0, 0), go);
    EXPECT_EQ(rays().attached, 1);

    // Enabling and activating must show in the very next query, with no step between.
    street->SetEnabled(false);
    EXPECT_EQ(Down(0, 0), nullptr);
    street->SetEnabled(true);
    EXPECT_EQ(Down(0, 0), go);
    go->SetActive(false);
    EXPECT_EQ(Down(0, 0), nullptr);
    go->SetActive(true);
    EXPECT_EQ(Down(0, 0), go);
    EXPECT_EQ(rays().attached, 1);

    // Moved: Bullet answers at once, Embree takes it back once it has stayed put.
    go->transform()->SetPosition({100, 0, 0});
    StepFrames(1);
    EXPECT_EQ(Down(0, 0), nullptr);
    EXPECT_EQ(Down(100, 0), go);
    EXPECT_EQ(rays().attached, 0);
    // One frame more than the settling time, so the mesh is due back whichever way the limit is
    // counted.
    StepFrames(RayScene::kSettleFrames + 1);
    EXPECT_EQ(Down(100, 0), go);
    EXPECT_EQ(Down(0, 0), nullptr);
    EXPECT_EQ(rays().attached, 1);

    // Layer 2 is outside the default mask, so the plain query misses and only the explicit mask
    // finds the object.
    go->layer = 2;
    StepFrames(1);
    EXPECT_EQ(Down(100, 0), nullptr);
    EXPECT_EQ(Down(100, 0, 1 << 2), go);
    go->layer = 0;

    street->sharedMesh = Wall(4);
    StepFrames(1);
    // Centred at x 100, the old square reached to 110 and the new one reaches to 104. So 108 now
    // misses, while 103 still hits.
    EXPECT_EQ(Down(108, 0), nullptr);
    EXPECT_EQ(Down(103, 0), go);

    street->isTrigger = true;
    StepFrames(1);
    EXPECT_EQ(Down(100, 0), go);
    EXPECT_EQ(Down(100, 0, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore), nullptr);
    EXPECT_EQ(rays().attached, 0) << "triggers stay on Bullet";
    street->isTrigger = false;

    // On a body, kinematic or not, the mesh is Bullet's.
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    StepFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({100, 50, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(rays().attached, 0);
    // With the body gone the same collider is static again, and one step is enough to attach it,
    // unlike after a move.
    engine().Destroy(rb);
    StepFrames(1);
    ASSERT_TRUE(Physics::Raycast({100, 50, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(rays().attached, 1);

    engine().Destroy(go);
    StepFrames(1);
    EXPECT_EQ(Down(100, 0), nullptr);
    EXPECT_EQ(rays().attached, 0);
}

TEST_F(RaySceneTest, EmbreeFailureFallsBackToBullet) {
    // The setting is static and outlives the test, so it is saved here and put back before the
    // first ASSERT that could leave the function early.
    const std::string config = RayScene::deviceConfig;
    RayScene::deviceConfig = "threads=none";  // a device Embree refuses to make
    Log::Capture log;
    MeshCollider* street = Mesh("street", Wall(10), {0, 0, 0});
    street->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    EXPECT_EQ(Down(0, 0), street->gameObject());
    // Asked twice on purpose: the failure may be logged once only, not for each query, as the
    // count below checks.
    EXPECT_EQ(Down(0, 0), street->gameObject());
    RayScene::deviceConfig = config;
    EXPECT_TRUE(rays().failed);
    EXPECT_EQ(log.Count("Embree ray queries are off"), 1);
    // The list query must keep working after the failure too, with the mesh reported once.
    auto all = Physics::RaycastAll({0, 50, 0}, {0, -1, 0});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider, street);
}

}  // namespace
}  // namespace nh
