/*
 * Builds whole cities with CityBuilder and checks them by walking the object tree, sampling the
 * navmesh and casting rays. The tests cover lane links, walking paths, water, surface layers, kerb
 * furniture, traffic lights, repeatable geometry and the player's start. Each test builds its own
 * city; all use the small options except the last, which builds the full city without a navmesh.
 * Many loops count what they checked and end on a minimum, so an empty city cannot pass by having
 * nothing to test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "content/city/CityBuilder.hpp"
#include "content/city/CityDressing.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/city/TrafficLightController.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/GameLayers.hpp"
#include "game/vehicles/Node.hpp"
#include "game/vehicles/SortPaths.hpp"
#include "game/vehicles/SortWays.hpp"
#include "packages/driving/WayController.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

// Gives each test an engine and a data folder of its own. The folder name joins the test name and
// the process id, so parallel runs stay apart. The override is in place before a test body calls
// Build.
class CityBuilderTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A private data folder, so the navmesh cache of one run never serves another.
        dir_ = std::filesystem::temp_directory_path() /
               ("nh_city_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        // A process id can come round again, so leftovers from an earlier run under the same name
        // are cleared first.
        std::filesystem::remove_all(dir_);
        DataFolder::Override(dir_);
    }
    void TearDown() override {
        // The engine goes down while the override still holds, and the folder is deleted last.
        EngineFixture::TearDown();
        DataFolder::ClearOverride();
        std::error_code ec;
        // The error_code form reports failure without throwing, so a folder that cannot be removed
        // does not fail the test.
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
};

// Every vertex of every drawn mesh, folded into one number.
uint64_t GeometryHash(const City& city) {
    uint64_t h = 1469598103934665603ull;
    // Each step multiplies after the xor, so the result depends on the order of the values as well
    // as on the values themselves.
    auto mix = [&](uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    for (MeshRenderer* r : city.root->GetComponentsInChildren<MeshRenderer>(true)) {
        for (const Vector3& v : r->mesh->vertices) {
            uint32_t b[3];
            // The raw float bits are hashed, so geometry has to match exactly; the smallest
            // rounding difference changes the number.
            std::memcpy(b, &v, sizeof b);
            for (uint32_t x : b) mix(x);
        }
        // The index count marks where one mesh ends and stands in for its triangles. Vertices are
        // taken as stored in the mesh, without the object's transform.
        mix(uint32_t(r->mesh->indices.size()));
    }
    return h;
}

TEST_F(CityBuilderTest, EveryLanePathIsLinkedBothWaysAndEndsAtAWayController) {
    // The capture has to exist before Build, or messages logged during the build would be missed.
    Log::Capture cap;
    City city = CityBuilder::Build(CityOptions::Small());
    ASSERT_NE(city.paths->GetComponent<SortPaths>(), nullptr);
    ASSERT_NE(city.ways->GetComponent<SortWays>(), nullptr);
    EXPECT_FALSE(cap.Contains("is missing on")) << "a node logged a missing link";

    const auto& paths = city.paths->transform()->children();
    // Without this floor, a build that made no paths would skip the loop below and pass.
    ASSERT_GT(paths.size(), 20u);
    std::set<const Transform*> listed;
    // Gathers every path that some controller offers, for the check at the end of the loop that no
    // path is left without an entry.
    for (WayController* w : city.ways->GetComponentsInChildren<WayController>())
        for (Transform* p : w->LivePaths()) listed.insert(p);
    for (Transform* path : paths) {
        const std::string& name = path->gameObject()->name;
        // A path needs distinct first and last nodes, as the two ends are checked against
        // different rules.
        ASSERT_GE(path->childCount(), 2) << name;
        for (int i = 0; i < path->childCount(); ++i) {
            Node* n = path->GetChild(i)->gameObject()->GetComponent<Node>();
            ASSERT_NE(n, nullptr) << name;
            EXPECT_EQ(n->parentPath, name);
            EXPECT_EQ(n->firistNode, i == 0);
            EXPECT_EQ(n->lastNode, i == path->childCount() - 1);
            // Both links are asserted here because the code below follows them: an unset one would
            // be dereferenced. At the path's ends they lead to way controllers, in between to the
            // neighbouring nodes.
            ASSERT_TRUE(n->previousNode && n->nextNode) << name << " node " << i;
            if (i > 0) {
                EXPECT_EQ(n->previousNode.get(), path->GetChild(i - 1)) << name << " node " << i;
            }
            if (i + 1 < path->childCount()) {
                EXPECT_EQ(n->nextNode.get(), path->GetChild(i + 1)) << name << " node " << i;
                // All nodes but the last carry this state; the last has "NextPoint", checked after
                // the loop.
                EXPECT_EQ(n->nodeState, "PreviousPoint");
            }
        }
        Node* last = path->GetChild(path->childCount() - 1)->gameObject()->GetComponent<Node>();
        // The last node's next link must land on a way controller, not on another lane's node.
        // That controller names this path as its own and must offer at least one path onwards, so
        // a car is not stranded there.
        auto* way = last->nextNode->gameObject()->GetComponent<WayController>();
        ASSERT_NE(way, nullptr) << name;
        EXPECT_EQ(last->nodeState, "NextPoint");
        EXPECT_EQ(way->path.get(), path);
        EXPECT_FALSE(way->LivePaths().empty()) << name << " leads nowhere";
        // The first node comes from a way controller that offers this path.
        Node* first = path->GetChild(0)->gameObject()->GetComponent<Node>();
        auto* feeder = first->previousNode->gameObject()->GetComponent<WayController>();
        ASSERT_NE(feeder, nullptr) << name;
        // Checks the link from the other side: the first node points back at the feeder, and the
        // feeder's list must hold this path.
        auto next = feeder->LivePaths();
        EXPECT_NE(std::find(next.begin(), next.end(), path), next.end()) << name;
        EXPECT_TRUE(listed.count(path)) << name << " is never entered";
    }
}

TEST_F(CityBuilderTest, WaypointTriggersLieOnTheNavmesh) {
    City city = CityBuilder::Build(CityOptions::Small());
    NavMesh* nav = engine().System<NavSystem>().navMesh();
    ASSERT_NE(nav, nullptr);
    // An empty list would make the loop below pass without testing anything.
    ASSERT_FALSE(city.walkPathRoots.empty());
    int checked = 0;
    for (const Ref<Transform>& path : city.walkPathRoots) {
        ASSERT_GE(path->childCount(), 2);
        for (Transform* w : path->children()) {
            GameObject* go = w->gameObject();
            EXPECT_EQ(go->tag, "waypoint");
            auto* box = go->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
            NavMeshHit hit;
            // The trigger's position is a metre above the walking surface, so the mesh is sampled
            // a metre lower, with 0.6 m of tolerance.
            Vector3 foot = w->position() - Vector3{0, 1, 0};
            EXPECT_TRUE(nav->SamplePosition(foot, 0.6f, &hit))
                << go->name << " at " << foot.x << "," << foot.y << "," << foot.z;
            ++checked;
        }
    }
    // Guards against a city with paths but hardly any waypoints.
    EXPECT_GT(checked, 40);
    // Buildings are holes in the mesh.
    const Building& b = city.layout.buildings.front();
    NavMeshHit hit;
    Vector2 c = b.footprint.center();
    // The opposite check: the middle of a footprint, near ground height, must have no walkable
    // surface within half a metre. It also shows that SamplePosition can fail, which gives the
    // successes above their meaning.
    EXPECT_FALSE(nav->SamplePosition({c.x, 0.15f, c.y}, 0.5f, &hit));
}

TEST_F(CityBuilderTest, WaterIsDeadlyOnLayerFourAndStopsRaysOverTheRiver) {
    City city = CityBuilder::Build(CityOptions::Small());
    auto water = GameObject::FindGameObjectsWithTag("Water");
    ASSERT_FALSE(water.empty());
    for (GameObject* go : water) {
        EXPECT_EQ(go->layer, GameLayers::Water) << go->name;
        auto* box = go->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << go->name;
        // The volumes are triggers, so bodies pass into the water, and a ray has to ask for
        // triggers to meet it.
        EXPECT_TRUE(box->isTrigger);
    }
    StepFrames(1);
    RaycastHit hit;
    // Masked to the water layer and told to collide with triggers. The ray starts at height 5 and
    // reaches down to -15, and the hit may be 0.3 m off the water level.
    ASSERT_TRUE(Physics::Raycast({-240, 5, -50}, Vector3::down(), hit, 20, 1 << GameLayers::Water,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->tag, "Water");
    EXPECT_NEAR(hit.point.y, CityLayout::kWaterLevel, 0.3f);
    // The bridge deck carries the road over it.
    ASSERT_TRUE(Physics::Raycast({-240, 5, 0}, Vector3::down(), hit, 20));
    EXPECT_EQ(hit.collider->gameObject()->tag, "Ground");
    EXPECT_NEAR(hit.point.y, 0, 0.05f);

    // The surface scrolls.
    auto* mr = water.front()->GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    // Copied as a number before stepping, so the later reading is compared with the old offset.
    float before = mr->material()->mainTextureOffset.x;
    StepFrames(30);
    // Needs a strict increase in x after 30 frames; the speed is left open.
    EXPECT_GT(mr->material()->mainTextureOffset.x, before);
}

TEST_F(CityBuilderTest, SurfacesCarryTheLayersTheHitRulesTest) {
    City city = CityBuilder::Build(CityOptions::Small());
    StepFrames(1);
    // One ray straight down and the layer it should meet; the label appears in failure messages.
    struct Probe {
        Vector3 from;
        int layer;
        const char* what;
    };
    const City& c = city;
    // Probe a road, a sidewalk and a building roof by ray.
    const Building& b = c.layout.buildings.front();
    // Taken 0.6 m in from the footprint's low corner, so the ray meets the roof near its edge and
    // not past the wall.
    Vector2 corner{b.footprint.minX + 0.6f, b.footprint.minZ + 0.6f};
    // The roof ray starts 20 m above the building's top, and the 400 m reach is shared by all
    // three. The roof too must be tagged Ground.
    for (const Probe& p : {Probe{{40, 5, 0}, GameLayers::Concrete, "junction"},
                           Probe{{65, 5, 11}, GameLayers::Concrete, "sidewalk"},
                           Probe{{corner.x, b.TopHeight() + 20, corner.y}, GameLayers::Concrete, "roof"}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p.from, Vector3::down(), hit, 400)) << p.what;
        EXPECT_EQ(hit.collider->gameObject()->layer, p.layer) << p.what;
        EXPECT_EQ(hit.collider->gameObject()->tag, "Ground") << p.what;
    }
    std::set<int> layers;
    // Layers go into a set, so it does not matter how many colliders share one; each of the four
    // layers below needs at least one.
    for (MeshCollider* m : city.colliders->GetComponentsInChildren<MeshCollider>()) layers.insert(m->gameObject()->layer);
    for (int l : {GameLayers::Dirt, GameLayers::Wood, GameLayers::Metal, GameLayers::Concrete})
        EXPECT_TRUE(layers.count(l)) << "no collider on layer " << l;
}

// The street furniture stands in the kerb strip: down the middle of the sidewalks, where the
// walkers go, a ray meets only the paving, while the kerb strip has bins, hydrants and stops.
TEST_F(CityBuilderTest, StreetFurnitureKeepsToTheKerbStrip) {
    City city = CityBuilder::Build(CityOptions::Small());
    StepFrames(1);
    int walkProbes = 0, furniture = 0;
    for (const CityBlock& b : city.layout.blocks) {
        if (b.district != District::Downtown && b.district != District::Midtown &&
            b.district != District::Residential)
            continue;
        const CityRect& k = b.kerb;
        for (int side = 0; side < 4; ++side) {
            // A side without a road has no kerb to dress.
            if (!b.road[side]) continue;
            // North and south sides run along x, the others along z; a is the distance along the
            // side and the inset is measured across it.
            bool alongX = side == North || side == South;
            // Twelve metres are left out at each end, clear of the corners. A side from 0 to 80 is
            // probed from 12 up to, but not including, 68; one of 24 m or less is not probed at
            // all.
            float a0 = (alongX ? k.minX : k.minZ) + 12, a1 = (alongX ? k.maxX : k.maxZ) - 12;
            for (float a = a0; a < a1; a += 0.5f) {
                // Two lines are probed at each step: 2 m in, where people walk, and the furniture
                // line.
                for (float inset : {2.0f, CityDressing::kFurnitureInset}) {
                    // On the west side the inset is added to minX, on the east side taken from
                    // maxX, so both move inwards. For z the same holds with south and north.
                    float x = alongX ? a : (side == West ? k.minX + inset : k.maxX - inset);
                    float z = alongX ? (side == South ? k.minZ + inset : k.maxZ - inset) : a;
                    // Has to come before the ray: the ASSERT below expects a hit, and a block may
                    // extend beyond the part that was built.
                    if (!CityOptions::Small().region.Contains(x, z, -1)) continue;
                    RaycastHit hit;
                    ASSERT_TRUE(Physics::Raycast({x, 4, z}, Vector3::down(), hit, 10)) << x << "," << z;
                    bool ground = hit.collider->gameObject()->tag == "Ground";
                    // Tells the two lines apart by their distance, so kFurnitureInset must not
                    // exceed 1; a larger value would put furniture under the walkers' rule.
                    if (inset > 1) {
                        ++walkProbes;
                        EXPECT_TRUE(ground) << "something in the walkers' way at " << x << "," << z << ": "
                                            << hit.collider->gameObject()->name;
                    } else if (!ground && hit.collider->gameObject()->layer == GameLayers::Metal) {
                        // Only objects on the Metal layer are counted. Other things on the
                        // furniture line are neither counted nor treated as failures.
                        ++furniture;
                    }
                }
            }
        }
    }
    // Both floors matter: the first shows that enough pavement was probed, the second that the
    // clear walkway is not just the result of bare streets.
    EXPECT_GT(walkProbes, 500);
    EXPECT_GT(furniture, 10) << "the kerbs are dressed";
}

TEST_F(CityBuilderTest, TrafficLightsTakeTurnsAndTheirLanesFollow) {
    City city = CityBuilder::Build(CityOptions::Small());
    ASSERT_FALSE(city.trafficLights.empty());
    TrafficLightController* t = nullptr;
    // Picks a light with lanes in both directions, because the checks below read the first node of
    // each. There is no break, so the last match is used.
    for (auto& r : city.trafficLights)
        if (r->nodes[0].size() && r->nodes[1].size()) t = r.get();
    ASSERT_NE(t, nullptr);
    // Set before the first step, so the cycle starts at north-south green whatever offset the city
    // gave this light.
    t->offset = 0;
    StepFrames(1);
    using P = TrafficLightController::Phase;
    EXPECT_EQ(t->phase(TrafficLightController::NorthSouth), P::Green);
    EXPECT_EQ(t->phase(TrafficLightController::EastWest), P::Red);
    // Index 0 holds the north-south lanes and index 1 the east-west ones, matching the phases
    // checked above.
    EXPECT_EQ(t->nodes[0].front()->trafficMode, TrafficMode::Go);
    EXPECT_EQ(t->nodes[1].front()->trafficMode, TrafficMode::Stop);
    EXPECT_TRUE(t->nodes[0].front()->trafficNode);
    // The lamps must agree with the phase: green lit and red dark for the open direction.
    EXPECT_TRUE(t->green[0].front()->enabled());
    EXPECT_FALSE(t->red[0].front()->enabled());
    // Half a second past the end of green lands inside amber and not on the change itself. The
    // crossing direction still has to be stopped.
    AdvanceSeconds(t->greenSeconds + 0.5f);
    EXPECT_EQ(t->nodes[0].front()->trafficMode, TrafficMode::Wait);
    EXPECT_EQ(t->nodes[1].front()->trafficMode, TrafficMode::Stop);
    // Adding amber and all-red keeps the same half second of slack, now just after the crossing
    // direction turns green.
    AdvanceSeconds(t->amberSeconds + t->allRedSeconds);
    EXPECT_EQ(t->nodes[0].front()->trafficMode, TrafficMode::Stop);
    EXPECT_EQ(t->nodes[1].front()->trafficMode, TrafficMode::Go);
    EXPECT_TRUE(t->green[1].front()->enabled());
}

TEST_F(CityBuilderTest, SameSeedBuildsTheSameGeometry) {
    City a = CityBuilder::Build(CityOptions::Small());
    // The hash and the node count are saved as plain numbers, since the first city is destroyed
    // before the second is built.
    uint64_t first = GeometryHash(a);
    size_t nodes = a.nodes.size();
    Destroy(a.root);
    // A frame passes between the two builds so the destroyed city can be cleared away before the
    // next one is made.
    StepFrames(1);
    City b = CityBuilder::Build(CityOptions::Small());
    // The hash covers drawn meshes, while the node count covers the lane network, which the hash
    // does not see.
    EXPECT_EQ(GeometryHash(b), first);
    EXPECT_EQ(b.nodes.size(), nodes);
}

TEST_F(CityBuilderTest, FullCityPlayerStartsOnTheGroundClearOfWalls) {
    CityOptions o;
    // Nothing in this test queries the navmesh, so the full city is built without one.
    o.buildNavMesh = false;
    City city = CityBuilder::Build(o);
    ASSERT_NE(CityPlaces::instance, nullptr);
    const CityPlace* start = CityPlaces::instance->Find("PlayerStart");
    ASSERT_NE(start, nullptr);
    EXPECT_NE(CityPlaces::instance->Marker("PlayerStart"), nullptr);
    StepFrames(1);
    RaycastHit hit;
    // Cast from 2 m above the start and 5 m long, so it reaches 3 m below the expected ground.
    ASSERT_TRUE(Physics::Raycast(start->position + Vector3{0, 2, 0}, Vector3::down(), hit, 5));
    EXPECT_EQ(hit.collider->gameObject()->tag, "Ground");
    EXPECT_NEAR(hit.point.y, start->position.y, 0.05f);
    // Nothing solid within reach at body height, and no building around the spot.
    Vector3 chest = start->position + Vector3{0, 1, 0};
    // Triggers are ignored here and in the rays below: a volume without solid walls may surround
    // the start. Each solid collider found is reported by name.
    for (Collider* c : Physics::OverlapSphere(chest, 0.5f, Physics::AllLayers, QueryTriggerInteraction::Ignore))
        ADD_FAILURE() << "start overlaps " << c->gameObject()->name;
    for (Vector3 d : {Vector3::forward(), Vector3::back(), Vector3::left(), Vector3::right()})
        if (Physics::Raycast(chest, d, hit, 1.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
            ADD_FAILURE() << "wall " << hit.distance << " m from the start";
    EXPECT_FALSE(city.layout.InsideBuilding(start->position.x, start->position.z, 1));

    // The whole network holds together too.
    EXPECT_GT(city.nodes.size(), 1000u);
    // The rules the small city is tested for, repeated over every controller and node of the full
    // one.
    for (auto& w : city.wayControllers) EXPECT_FALSE(w->LivePaths().empty()) << w->gameObject()->name;
    for (auto& n : city.nodes) {
        // Stops at the first node with a missing link and names its path.
        ASSERT_TRUE(n->previousNode && n->nextNode) << n->parentPath;
        EXPECT_FALSE(n->nodeState.empty());
    }
    // Every water volume, river and harbour alike.
    int volumes = 0;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Water")) {
        EXPECT_EQ(go->layer, GameLayers::Water);
        ++volumes;
    }
    // An exact count, so a missing volume fails and so does an extra one; a new body of water
    // means changing this number.
    EXPECT_EQ(volumes, 2);
}

}  // namespace
}  // namespace nh
