/*
 * Runs ray, segment and sphere queries against small scenes and checks which collider answers, at
 * what distance and in what order. Each test places its own boxes, capsule or mesh and then asks
 * Physics directly. New colliders are queried without stepping a frame first; only the test that
 * moves an existing collider steps in between. Most rays run along +z from the origin, so an
 * expected distance is the box's centre less half its depth.
 */
#include "engine/core/Log.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "tests/engine/physics/PhysicsFixture.hpp"

namespace nh {
namespace {

using testing::PhysicsFixture;

class PhysicsQueryTest : public PhysicsFixture {};

TEST_F(PhysicsQueryTest, RayMasksPickTheNearestColliderOnTheirLayers) {
    // The three unit boxes stand one behind the other on layers 2, 10 and 0, so the mask alone
    // decides which is nearest. A centre at z 10 puts the near face at 9.5. With every layer
    // allowed but a reach of 4, the ray stops short of the first face at 4.5 and hits nothing.
    GameObject* ignored = Box("ignore-raycast", {0, 0, 5}, {1, 1, 1}, 2);
    GameObject* vehicle = Box("vehicle", {0, 0, 10}, {1, 1, 1}, 10);
    GameObject* wall = Box("wall", {0, 0, 15}, {1, 1, 1}, 0);
    struct Case {
        int mask;
        float maxDistance;
        GameObject* expected;
        float distance;
    } cases[] = {
        {Physics::DefaultRaycastLayers, Mathf::Infinity, vehicle, 9.5f},
        {1 << 2, Mathf::Infinity, ignored, 4.5f},
        {1 << 0, Mathf::Infinity, wall, 14.5f},
        {Physics::AllLayers, Mathf::Infinity, ignored, 4.5f},
        {0, Mathf::Infinity, nullptr, 0},
        {Physics::AllLayers, 4.0f, nullptr, 0},
        {LayerMask::GetMask({"Default"}), 100, wall, 14.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask);
        ASSERT_EQ(got, c.expected != nullptr) << c.mask;
        // A miss leaves no collider to inspect, and the assertion above has already shown that the
        // expected object is null too.
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
        EXPECT_EQ(hit.transform(), c.expected->transform());
    }
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100)) << "no direction, no hit";
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
}

TEST_F(PhysicsQueryTest, LinecastIsBlockedOnlyByMaskedLayers) {
    // The pane is 0.2 thick around z 5, so its faces lie at 4.9 and 5.1. A segment ending at 4.8
    // falls 0.1 short.
    Box("glass", {0, 1, 5}, {4, 4, 0.2f}, 13);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 10}, hit, 1 << 0));
    EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 10}, hit, (1 << 0) | (1 << 13)));
    EXPECT_NEAR(hit.point.z, 4.9f, 1e-3f);
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 4.8f}, Physics::AllLayers)) << "the segment ends short of it";
}

TEST_F(PhysicsQueryTest, RaycastAllListsEveryColliderNearestFirst) {
    // Created out of distance order, so a list in creation order would fail. The box behind the
    // origin must be absent, which leaves three of four.
    Box("far", {0, 0, 30});
    Box("near", {0, 0, 10});
    Box("middle", {0, 0, 20});
    Box("behind", {0, 0, -10});
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject()->name, "near");
    EXPECT_EQ(hits[1].collider->gameObject()->name, "middle");
    EXPECT_EQ(hits[2].collider->gameObject()->name, "far");
    EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST_F(PhysicsQueryTest, OverlapSphereListsNearestSurfaceFirstWithinTheMask) {
    // The names give the expected rank, which differs from creation order. The box at z 4 has its
    // centre exactly on the sphere's edge and counts because its near side reaches inside.
    Box("third", {0, 0, 4});
    Box("first", {1, 0, 0});
    Box("masked-out", {0, 1, 0}, {1, 1, 1}, 5);
    Box("second", {-2.5f, 0, 0});
    Box("outside", {8, 0, 0});
    auto found = Physics::OverlapSphere({0, 0, 0}, 4, ~(1 << 5));
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
    // Without the mask the box on layer 5 joins the other three, while the one at x 8 stays out of
    // reach.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 4).size(), 4u);
    EXPECT_TRUE(Physics::CheckSphere({8, 0, 0}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({20, 0, 0}, 1));
}

TEST_F(PhysicsQueryTest, RayStartingInsideAColliderSkipsIt) {
    // The ray starts at the centre of this box, whose far face at z 1 would be the answer if faces
    // were hit from within.
    Box("around", {0, 0, 0}, {2, 2, 2});
    Box("beyond", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "beyond");
    // A ground check from just above the feet, inside the character's own capsule.
    Ground();
    GameObject* character = Make("character");
    auto* capsule = character->AddComponent<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    character->transform()->SetPosition({10, 0, 0});
    // The ray starts 0.1 up, within the capsule, and 0.3 of reach takes it to y -0.2, just past
    // the ground.
    ASSERT_TRUE(Physics::Raycast({10, 0.1f, 0}, {0, -1, 0}, hit, 0.3f));
    EXPECT_EQ(hit.collider->gameObject()->name, "ground");
}

TEST_F(PhysicsQueryTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
    GameObject* zone = Box("zone", {0, 0, 5});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Box("wall", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "zone");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name, "wall");
}

TEST_F(PhysicsQueryTest, MeshColliderAnswersRaysWithTheTriangleNormal) {
    // The indices wind both triangles so that their edge cross product points up, towards +y.
    auto mesh = CollisionMesh::Create({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    ASSERT_TRUE(mesh);
    GameObject* street = Make("street");
    street->transform()->SetPosition({0, 1, 0});
    street->AddComponent<MeshCollider>()->sharedMesh = mesh;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // The ray lands at x 3, z 3, on the diagonal both triangles share, so either index is right
    // and only its sign is checked.
    EXPECT_GE(hit.triangleIndex, 0);
    // Hit from below: the normal still faces the ray.
    ASSERT_TRUE(Physics::Raycast({3, -5, 3}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.normal.y, -1, 1e-4f);
    // Broken data is refused with a message.
    Log::Capture log;
    // A single vertex with indices up to 2. The capture has to exist before this call to catch its
    // message.
    EXPECT_EQ(CollisionMesh::Create({{0, 0, 0}}, {0, 1, 2}), nullptr);
    EXPECT_TRUE(log.Contains("past the"));
}

TEST_F(PhysicsQueryTest, QueriesSeeStaticCollidersWhereTheyWereMoved) {
    GameObject* door = Box("door", {0, 0, 5});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    door->transform()->SetPosition({50, 0, 5});
    StepFrames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    EXPECT_TRUE(Physics::Raycast({50, 0, 0}, {0, 0, 1}, 10));
}

}  // namespace
}  // namespace nh
