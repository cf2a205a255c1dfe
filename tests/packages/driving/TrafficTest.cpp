#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "content/city/CityBuilder.hpp"
#include "content/city/TrafficLightController.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "game/GameLayers.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/CarParts.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/driving/TrafficPedestrian.hpp"
#include "packages/driving/TrafficWaypoint.hpp"
#include "packages/driving/VehicleRig.hpp"
#include "packages/driving/WayController.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {
namespace {

// A lane waypoint for hand-built roads.
class TestWaypoint : public Behaviour, public TrafficWaypoint {
public:
    Ref<Transform> previous, next;
    int mode = 1;
    bool oneWay = true;
    std::string pathName = "Test";
    Transform* PreviousWaypoint() const override { return previous.get(); }
    Transform* NextWaypoint() const override { return next.get(); }
    float LaneWidth() const override { return 3.5f; }
    int TrafficModeValue() const override { return mode; }
    void SetTrafficModeValue(int v) override { mode = v; }
    bool IsOneWay() const override { return oneWay; }
    bool IsFirstWaypoint() const override { return !previous; }
    bool IsLastWaypoint() const override { return false; }
    bool IsTrafficLightWaypoint() const override { return false; }
    const std::string& ParentPathName() const override { return pathName; }
};

// Footprint of a car on the ground, shrunk by `inset` metres on every side.
struct Footprint {
    Vector3 c, ax, az;
    float hx, hz;
};
Footprint FootprintOf(GameObject* go, float inset) {
    auto* box = go->GetComponent<BoxCollider>();
    Transform* t = go->transform();
    Footprint f;
    f.c = t->TransformPoint(box->center);
    f.ax = t->right();
    f.az = t->forward();
    f.ax.y = f.az.y = 0;
    f.ax = f.ax.normalized();
    f.az = f.az.normalized();
    f.hx = box->size.x * 0.5f - inset;
    f.hz = box->size.z * 0.5f - inset;
    return f;
}
bool Overlap(const Footprint& a, const Footprint& b) {
    const Vector3 axes[4] = {a.ax, a.az, b.ax, b.az};
    Vector3 d = b.c - a.c;
    d.y = 0;
    for (const Vector3& n : axes) {
        float ra = a.hx * std::fabs(Vector3::Dot(a.ax, n)) + a.hz * std::fabs(Vector3::Dot(a.az, n));
        float rb = b.hx * std::fabs(Vector3::Dot(b.ax, n)) + b.hz * std::fabs(Vector3::Dot(b.az, n));
        if (std::fabs(Vector3::Dot(d, n)) > ra + rb) return false;
    }
    return true;
}

// Whether (x, z) is on the carriageway of a street or a junction of the plan.
bool OnRoad(const CityLayout& L, float x, float z, float margin) {
    for (const Junction& j : L.junctions)
        if (std::fabs(x - j.position.x) <= j.halfX + margin && std::fabs(z - j.position.y) <= j.halfZ + margin) return true;
    for (size_t s = 0; s < L.segments.size(); ++s) {
        const RoadSegment& seg = L.segments[s];
        Vector2 a = L.SegmentStart(int(s)), b = L.SegmentEnd(int(s));
        float half = seg.width * 0.5f + margin;
        if (seg.alongX) {
            if (x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && std::fabs(z - a.y) <= half) return true;
        } else {
            if (z >= std::min(a.y, b.y) && z <= std::max(a.y, b.y) && std::fabs(x - a.x) <= half) return true;
        }
    }
    return false;
}

class TrafficTest : public EngineFixture {
protected:
    TrafficManager* Manager(GameObject* player) {
        GameObject* go = Make("Traffic");
        auto* tm = go->AddComponent<TrafficManager>();
        tm->player = player;
        tm->vehicleLayer = GameLayers::Vehicles;
        tm->policeLayer = GameLayers::PoliceCars;
        tm->pedestrianLayer = GameLayers::Civilians;
        return tm;
    }
    // A manager that spawns nothing by itself and never clears cars away: the test places them.
    TrafficManager* QuietManager(GameObject* player, float railDistance = 0) {
        TrafficManager* tm = Manager(player);
        tm->maxVehicles = 0;
        tm->maxPedestrians = 0;
        tm->vehicleDespawn = 1e5f;
        tm->railDistance = railDistance;
        return tm;
    }
    // A car spawned on a long lane 400 m from the player, where cars go on rails past 90 m.
    struct FarCar {
        GameObject* player = nullptr;
        GameObject* car = nullptr;
    };
    FarCar CarFarFromThePlayer() {
        auto lane = Lane(30);
        GameObject* player = Make("Player");
        player->transform()->SetPosition({0, 40, -400});
        TrafficManager* tm = QuietManager(player, 90);
        StepFrames(1);
        return {player, tm->SpawnVehicleAt(lane[2]->transform())};
    }
    // A straight one-way lane along +z from z = 0: `count` waypoints 20 m apart, on flat ground.
    std::vector<TestWaypoint*> Lane(int count, float x = 0) {
        GameObject* ground = Make("Ground");
        ground->transform()->SetPosition({x, -0.5f, count * 10.0f});
        ground->AddComponent<BoxCollider>()->size = {40, 1, count * 20.0f + 200};
        GameObject* path = Make("Path");
        std::vector<TestWaypoint*> out;
        for (int i = 0; i < count; ++i) {
            GameObject* n = Make("Node", path->transform());
            n->transform()->SetPosition({x, 0, i * 20.0f});
            out.push_back(n->AddComponent<TestWaypoint>());
        }
        for (int i = 0; i + 1 < count; ++i) {
            out[size_t(i)]->next = out[size_t(i + 1)]->transform();
            out[size_t(i + 1)]->previous = out[size_t(i)]->transform();
        }
        return out;
    }
};

class TrafficCityTest : public TrafficTest, public ::testing::WithParamInterface<float> {};

// Forty cars on the city's own lanes for three minutes of game time: every car on its wheels,
// then with the far ones on rails (they must still follow, yield and keep their lanes).
TEST_P(TrafficCityTest, FortyCarsKeepToTheRoadsForThreeMinutes) {
    frameTime = 1.0f / 30.0f;
    CityOptions o;
    o.buildNavMesh = false;
    o.pedestrians = false;
    o.lighting = false;
    City city = CityBuilder::Build(o);
    GameObject* player = Make("Player");
    player->transform()->SetPosition({0, 50, 0});  // above the streets: nobody stops for it
    TrafficManager* tm = Manager(player);
    tm->UsePaths(city.paths->transform());
    tm->maxVehicles = 40;
    tm->maxPedestrians = 0;
    tm->vehicleSpawnMin = 0;
    tm->vehicleSpawnMax = 5000;
    tm->vehicleDespawn = 5000;
    tm->railDistance = GetParam();
    StepFrames(1);
    tm->Populate();
    StepFrames(1);
    ASSERT_EQ(int(tm->vehicles().size()), 40);

    std::map<uint64_t, std::pair<Vector3, float>> still;  // last place it moved from, and since when
    int offRoad = 0, stuck = 0, overlaps = 0, countMismatch = 0, samples = 0;
    float longestStill = 0;
    const float end = Time::time + 180;
    while (Time::time < end) {
        AdvanceSeconds(0.5f);
        ++samples;
        int alive = 0;
        std::vector<GameObject*> cars;
        engine().ForEachObject([&](GameObject* go) {
            if (go->GetComponent<TrafficDriver>()) cars.push_back(go);
        });
        alive = int(cars.size());
        if (tm->vehicleCount != alive) ++countMismatch;
        for (GameObject* car : cars) {
            Vector3 p = car->transform()->position();
            if (!OnRoad(city.layout, p.x, p.z, 0.3f)) {
                ++offRoad;
                ADD_FAILURE() << car->name << " off the road at " << p.x << ", " << p.z;
            }
            auto* d = car->GetComponent<TrafficDriver>();
            auto [it, fresh] = still.try_emplace(car->GetInstanceID(), p, Time::time);
            if (fresh || (p - it->second.first).magnitude() > 1.0f || d->HeldBySignal()) {
                it->second = {p, Time::time};
            } else {
                float s = Time::time - it->second.second;
                longestStill = std::max(longestStill, s);
                if (s > 10) {
                    ++stuck;
                    ADD_FAILURE() << car->name << " stuck at " << p.x << ", " << p.z << " state " << int(d->state());
                    it->second = {p, Time::time};
                }
            }
        }
        for (size_t i = 0; i < cars.size(); ++i)
            for (size_t j = i + 1; j < cars.size(); ++j)
                if (Overlap(FootprintOf(cars[i], 0.15f), FootprintOf(cars[j], 0.15f))) ++overlaps;
        if (offRoad + stuck > 10) break;
    }
    EXPECT_EQ(offRoad, 0);
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(countMismatch, 0);
    EXPECT_GE(samples, 360);
    EXPECT_EQ(tm->vehicleCount, 40) << "cars were lost and replaced";
    RecordProperty("longestStillSeconds", std::to_string(longestStill));
}
INSTANTIATE_TEST_SUITE_P(Rails, TrafficCityTest, ::testing::Values(0.0f, 90.0f),
                         [](const ::testing::TestParamInfo<float>& i) { return i.param > 0 ? "FarOnRails" : "AllOnWheels"; });

// One car on a straight lane meets something in its way at z = 160: it stops short of it
// without touching it, holds while it stays, and drives on once it has gone.
struct Blocking {
    const char* name;
    TrafficDriver::State held;
    // Puts the obstacle (or the signal) in place; returns what to remove or switch back.
    std::function<std::function<void()>(TrafficTest&, std::vector<TestWaypoint*>&, GameObject* player)> place;
};

void PrintTo(const Blocking& b, std::ostream* os) { *os << b.name; }

class TrafficBlockTest : public TrafficTest, public ::testing::WithParamInterface<Blocking> {};

TEST_P(TrafficBlockTest, StopsShortAndGoesOnWhenClear) {
    auto lane = Lane(16);
    GameObject* player = Make("Player");
    player->transform()->SetPosition({0, 40, -400});
    TrafficManager* tm = QuietManager(player);
    StepFrames(1);
    GameObject* car = tm->SpawnVehicleAt(lane[0]->transform());
    ASSERT_NE(car, nullptr);
    auto* d = car->GetComponent<TrafficDriver>();
    auto clear = GetParam().place(*this, lane, player);

    float front = 0;
    AdvanceSeconds(25);
    front = car->transform()->position().z + 2.15f;
    EXPECT_LT(front, 160) << "ran into it";
    EXPECT_GT(front, 146) << "stopped far too early";
    EXPECT_LT(car->GetComponent<Rigidbody>()->velocity().magnitude(), 0.5f);
    EXPECT_EQ(d->state(), GetParam().held);
    EXPECT_NEAR(d->laneOffset(), 0, 0.5f);

    clear();
    Ref<GameObject> alive = car;
    bool past = false;
    for (int i = 0; i < 30 && alive.get() && !past; ++i) {
        AdvanceSeconds(0.5f);
        past = alive.get() && alive->transform()->position().z > 185;
    }
    EXPECT_TRUE(past) << "did not go on";
}

std::function<void()> RemoveOnClear(GameObject* go) {
    return [go] { Engine::Get().Destroy(go); };
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, TrafficBlockTest,
    ::testing::Values(
        Blocking{"ParkedCar", TrafficDriver::State::Following,
                 [](TrafficTest& t, std::vector<TestWaypoint*>&, GameObject*) {
                     static const Template van("Parked", [](GameObject& g) {
                         g.layer = GameLayers::Vehicles;
                         VehicleRig::BuildCar(g, CarTuning::Van());
                     });
                     GameObject* parked = Instantiate(van, {0, 0.05f, 162.6f}, Quaternion::identity());
                     (void)t;
                     return RemoveOnClear(parked);
                 }},
        Blocking{"PlayerOnFoot", TrafficDriver::State::Player,
                 [](TrafficTest&, std::vector<TestWaypoint*>&, GameObject* player) {
                     player->transform()->SetPosition({0.5f, 0, 160.5f});
                     return std::function<void()>([player] { player->transform()->SetPosition({12, 0, 160}); });
                 }},
        Blocking{"WalkerWithATriggerBody", TrafficDriver::State::Following,
                 [](TrafficTest& t, std::vector<TestWaypoint*>&, GameObject*) {
                     GameObject* walker = GameObject::Create("Walker");
                     (void)t;
                     walker->layer = GameLayers::Civilians;
                     walker->transform()->SetPosition({-0.4f, 0, 160.3f});
                     auto* cap = walker->AddComponent<CapsuleCollider>();
                     cap->radius = 0.3f;
                     cap->height = 1.75f;
                     cap->center = {0, 0.875f, 0};
                     cap->isTrigger = true;
                     return RemoveOnClear(walker);
                 }},
        Blocking{"RedLight", TrafficDriver::State::Signal,
                 [](TrafficTest&, std::vector<TestWaypoint*>& lane, GameObject*) {
                     // The node at z = 160 turns red: the car waits before it.
                     lane[8]->mode = 2;
                     TestWaypoint* n = lane[8];
                     return std::function<void()>([n] { n->mode = 1; });
                 }}),
    [](const ::testing::TestParamInfo<Blocking>& i) { return std::string(i.param.name); });

// On a two-way path a car sent along the previous links drives the other way, on its own
// side of the road, and the manager picks both ways.
TEST_F(TrafficTest, TwoWayPathsAreDrivenBothWaysEachOnItsSide) {
    auto lane = Lane(16);
    for (auto* w : lane) w->oneWay = false;
    GameObject* player = Make("Player");
    player->transform()->SetPosition({0, 40, -400});
    TrafficManager* tm = QuietManager(player);
    StepFrames(1);
    // Spawn at both ends until each way has a car (the way is a coin toss per car).
    GameObject* up = nullptr;
    GameObject* down = nullptr;
    for (int i = 0; i < 40 && (!up || !down); ++i) {
        const bool atStart = i % 2 == 0;
        GameObject* c = tm->SpawnVehicleAt(lane[atStart ? 1 : 14]->transform());
        ASSERT_NE(c, nullptr);
        const bool goingUp = c->transform()->forward().z > 0;
        if (atStart && goingUp && !up) up = c;
        else if (!atStart && !goingUp && !down) down = c;
        else Engine::Get().Destroy(c);
        StepFrames(1);
    }
    ASSERT_TRUE(up && down) << "the manager never chose one of the ways";
    const float upZ = up->transform()->position().z, downZ = down->transform()->position().z;
    float minUpX = 1e9f, maxDownX = -1e9f;
    for (int i = 0; i < 16; ++i) {
        AdvanceSeconds(0.5f);
        minUpX = std::min(minUpX, up->transform()->position().x);
        maxDownX = std::max(maxDownX, down->transform()->position().x);
    }
    EXPECT_GT(up->transform()->position().z, upZ + 25);
    EXPECT_LT(down->transform()->position().z, downZ - 25);
    // Each keeps right of the centre line as it sees it: they pass without meeting.
    EXPECT_GT(minUpX, -0.6f);
    EXPECT_LT(maxDownX, -0.9f);
    EXPECT_LT(down->transform()->position().x, -1.0f);
}

// Density scales the counts, is kept in the store and read back; nonsense is clamped.
TEST_F(TrafficTest, DensityScalesTheCountsAndIsStored) {
    auto lane = Lane(40);
    GameObject* player = Make("Player");
    player->transform()->SetPosition({0, 0, 400});
    TrafficManager* tm = Manager(player);
    tm->maxVehicles = 8;
    tm->maxPedestrians = 10;
    tm->vehicleSpawnMin = 0;
    tm->vehicleSpawnMax = 1000;
    tm->spawnClearance = 10;
    tm->paths = {lane[0]->transform()->parent()};
    tm->SetDensity(0.5f);
    EXPECT_EQ(tm->targetVehicles(), 4);
    EXPECT_EQ(tm->targetPedestrians(), 5);
    StepFrames(1);
    tm->Populate();
    EXPECT_EQ(int(tm->vehicles().size()), 4);
    EXPECT_EQ(tm->vehicleCount, 4);
    if (PlayerPrefs::IsOpen()) {
        EXPECT_EQ(PlayerPrefs::GetInt(TrafficManager::kDensityKey), 50);
        TrafficManager* again = Make("Traffic2")->AddComponent<TrafficManager>();
        EXPECT_FLOAT_EQ(again->density(), 0.5f) << "read back from the store";
    }
    const std::pair<float, float> cases[] = {{-1, 0}, {5, 2}, {std::nanf(""), 1}, {1.25f, 1.25f}};
    for (auto [in, out] : cases) {
        tm->SetDensity(in, false);
        EXPECT_FLOAT_EQ(tm->density(), out) << in;
    }
    tm->SetDensity(0, false);
    EXPECT_EQ(tm->targetVehicles(), 0);
}

// New cars appear only where no camera looks and no nearer than the spawn ring.
TEST_F(TrafficTest, CarsAppearOutOfViewAndOutsideTheRing) {
    auto lane = Lane(40);
    GameObject* player = Make("Player");
    player->transform()->SetPosition({0, 0, 200});
    GameObject* camGo = Make("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->farClipPlane = 1000;
    camGo->transform()->SetPosition({0, 3, 180});
    camGo->transform()->LookAt({0, 0, 400});
    TrafficManager* tm = Manager(player);
    tm->playerCamera = cam;
    tm->paths = {lane[0]->transform()->parent()};
    tm->maxVehicles = 12;
    tm->maxPedestrians = 0;
    tm->vehicleSpawnMin = 30;
    tm->vehicleSpawnMax = 1000;
    tm->spawnClearance = 10;
    StepFrames(1);
    tm->Populate();
    ASSERT_FALSE(tm->vehicles().empty());
    for (const auto& v : tm->vehicles()) {
        Vector3 p = v->transform()->position();
        EXPECT_FALSE(tm->InView(p, 4)) << "spawned in view at z " << p.z;
        EXPECT_GE((p - player->transform()->position()).magnitude(), 29.9f);
    }
    // Everything ahead of the camera is in view: the cars are all behind it.
    for (const auto& v : tm->vehicles()) EXPECT_LT(v->transform()->position().z, 180);
}

// The live count is what is alive, whoever removes cars and however often the game reports it.
TEST_F(TrafficTest, LiveCountFollowsRemovalsAndNeverGoesBelowZero) {
    auto lane = Lane(30);
    GameObject* player = Make("Player");
    player->transform()->SetPosition({0, 40, -400});
    TrafficManager* tm = QuietManager(player);
    StepFrames(1);
    GameObject* a = tm->SpawnVehicleAt(lane[2]->transform());
    GameObject* b = tm->SpawnVehicleAt(lane[10]->transform());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(tm->vehicleCount, 2);
    // The game's clean-up removes one and reports it (twice, by mistake).
    Engine::Get().Destroy(a);
    tm->OnVehicleDestroyed();
    tm->OnVehicleDestroyed();
    tm->OnVehicleDestroyed();
    EXPECT_EQ(tm->vehicleCount, 0);
    StepFrames(2);
    EXPECT_EQ(tm->vehicleCount, 1);
    EXPECT_EQ(tm->vehicles().size(), 1u);
    tm->OnPedestrianDestroyed();
    EXPECT_EQ(tm->pedestrianCount, 0);
}

// A car the player drives leaves the traffic: the AI lets go for good, a new car takes its
// place in the count, and once left far behind and unseen it is cleared away.
TEST_F(TrafficTest, ACarThePlayerTakesLeavesTheTraffic) {
    auto lane = Lane(30);
    GameObject* player = Make("Player");
    player->transform()->SetPosition({6, 0, 60});
    TrafficManager* tm = QuietManager(player);
    tm->vehicleDespawn = 300;
    StepFrames(1);
    GameObject* car = tm->SpawnVehicleAt(lane[2]->transform());
    ASSERT_NE(car, nullptr);
    AdvanceSeconds(2);
    auto* vc = car->GetComponent<VehicleController>();
    vc->SetPlayerControlled(true);
    StepFrames(2);
    EXPECT_TRUE(car->GetComponent<TrafficDriver>()->takenByPlayer());
    EXPECT_EQ(tm->vehicleCount, 0);
    EXPECT_TRUE(tm->vehicles().empty());
    ASSERT_EQ(tm->leftBehind().size(), 1u);
    vc->SetPlayerControlled(false);
    AdvanceSeconds(6);
    EXPECT_LT(car->GetComponent<Rigidbody>()->velocity().magnitude(), 0.3f) << "the AI drove off with it";
    const float z = car->transform()->position().z;
    AdvanceSeconds(2);
    EXPECT_NEAR(car->transform()->position().z, z, 0.2f);
    Ref<GameObject> left = car;
    player->transform()->SetPosition({0, 0, -2000});
    AdvanceSeconds(1.5f);
    EXPECT_EQ(left.get(), nullptr) << "left far behind and unseen, it goes";
    EXPECT_TRUE(tm->leftBehind().empty());
}

// Far from the player and unseen a car drives on rails with its triggers asleep; they wake
// when it comes back to its wheels.
TEST_F(TrafficTest, CarsOnRailsSleepTheirTriggers) {
    auto [player, car] = CarFarFromThePlayer();
    ASSERT_NE(car, nullptr);
    auto* d = car->GetComponent<TrafficDriver>();
    Collider* entry = nullptr;
    for (Collider* c : car->GetComponentsInChildren<Collider>(true))
        if (c->gameObject()->name == VehicleRig::EntryTrigger) entry = c;
    ASSERT_NE(entry, nullptr);
    AdvanceSeconds(1);
    EXPECT_TRUE(d->onRails());
    EXPECT_FALSE(entry->enabled());
    const float z = car->transform()->position().z;
    AdvanceSeconds(4);
    EXPECT_GT(car->transform()->position().z, z + 15) << "on rails it still drives";
    player->transform()->SetPosition({6, 0, car->transform()->position().z + 30});
    AdvanceSeconds(1);
    EXPECT_FALSE(d->onRails());
    EXPECT_TRUE(entry->enabled());
}

// On rails a car is moved step by step, and physics reads each move as its speed: a move of a
// metre in a step is 50 m/s to whatever it touches, and is the speed it keeps once it is back on
// its wheels. Past its waypoints it moves at its own pace, and leaves the rails at it.
TEST_F(TrafficTest, ACarOnRailsMovesAtItsOwnPaceAndLeavesTheRailsAtIt) {
    frameTime = Time::fixedDeltaTime;
    auto [player, car] = CarFarFromThePlayer();
    ASSERT_NE(car, nullptr);
    auto* d = car->GetComponent<TrafficDriver>();
    auto* body = car->GetComponent<Rigidbody>();
    AdvanceSeconds(6);
    ASSERT_TRUE(d->onRails());
    float fastest = 0, slowest = 1e9f;
    for (int i = 0; i < 200; ++i) {  // four seconds: past two waypoints
        const float z = car->transform()->position().z;
        StepFrames(1);
        const float pace = (car->transform()->position().z - z) / frameTime;
        fastest = std::max({fastest, pace, body->velocity().magnitude()});
        slowest = std::min(slowest, pace);
    }
    EXPECT_GT(slowest, 8.0f) << "cruising";
    EXPECT_LT(fastest, 13.0f) << "a jump along the lane";
    const float cruise = body->velocity().magnitude();
    player->transform()->SetPosition({6, 0, car->transform()->position().z + 40});
    ASSERT_TRUE(StepUntil([&] { return !d->onRails(); }, 60));
    StepFrames(2);
    EXPECT_NEAR(body->velocity().magnitude(), cruise, 1.5f) << "back on its wheels at the speed it had";
}

// A car on rails is kinematic: it would push a body that physics moves as if it had no mass,
// and, following what it pushes, keep pushing it at its own speed. A van pulls out across its
// lane a few metres ahead: the car is back on its wheels before they meet, and the van is not
// carried off down the road.
TEST_F(TrafficTest, ACarOnRailsMeetsACarOnItsWheelsOnItsOwnWheels) {
    auto [player, car] = CarFarFromThePlayer();
    ASSERT_NE(car, nullptr);
    auto* d = car->GetComponent<TrafficDriver>();
    AdvanceSeconds(5);
    ASSERT_TRUE(d->onRails());
    const float z0 = car->transform()->position().z;
    StepFrames(10);
    ASSERT_GT((car->transform()->position().z - z0) / (10 * frameTime), 8.0f) << "at cruising speed";

    static const Template van("CrossingVan", [](GameObject& g) {
        g.layer = GameLayers::Vehicles;
        VehicleRig::BuildCar(g, CarTuning::Van());
    });
    const float front = car->transform()->position().z + 2.2f;
    GameObject* crossing = Instantiate(van, {0, 0.05f, front + 6.0f}, Quaternion::Euler(0, 90, 0));
    auto* body = crossing->GetComponent<Rigidbody>();
    ASSERT_TRUE(body && !body->isKinematic);
    const Vector3 start = crossing->transform()->position();
    float fastest = 0, nearestOnRails = 1e9f;
    for (float t = 0; t < 5; t += frameTime) {
        StepFrames(1);
        fastest = std::max(fastest, body->velocity().magnitude());
        if (d->onRails())
            nearestOnRails = std::min(nearestOnRails, crossing->transform()->position().z - 1.0f -
                                                          (car->transform()->position().z + 2.2f));
    }
    Vector3 moved = crossing->transform()->position() - start;
    moved.y = 0;
    EXPECT_GT(nearestOnRails, 0.5f) << "met it while still on rails";
    EXPECT_LT(moved.magnitude(), 4.0f) << "the van was shoved along the road";
    EXPECT_LT(fastest, 8.0f) << "a bump between cars of a weight, not a push by a wall";
    EXPECT_FALSE(d->onRails());
}

// A car on rails keeps to them past a walker standing on the pavement beside its lane; one
// standing in the lane ahead is not shoved along by it.
class RailsPastAWalker : public TrafficTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RailsPastAWalker, BesideTheLaneTheCarKeepsItsRailsAndInItDoesNotShoveHim) {
    const bool inLane = GetParam();
    FarCar f = CarFarFromThePlayer();
    ASSERT_NE(f.car, nullptr);
    auto* d = f.car->GetComponent<TrafficDriver>();
    AdvanceSeconds(6);
    ASSERT_TRUE(d->onRails());
    // The lane is 3.5 m wide: beside it, a metre and a half of pavement lies between him and the car.
    GameObject* w = Make("Walker");
    w->layer = GameLayers::Civilians;
    const Vector3 at{inLane ? 0.0f : 3.4f, 1.0f, f.car->transform()->position().z + 25};
    w->transform()->SetPosition(at);
    w->AddComponent<CapsuleCollider>();
    w->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    bool railed = true;
    for (int i = 0; i < 250; ++i) {  // five seconds: well past him
        StepFrames(1);
        railed = railed && d->onRails();
    }
    Vector3 shoved = w->transform()->position() - at;
    shoved.y = 0;
    EXPECT_LT(shoved.magnitude(), 0.1f);
    if (!inLane) {
        EXPECT_TRUE(railed) << "left its rails for a walker it only passed";
        EXPECT_GT(f.car->transform()->position().z, at.z + 5) << "passed him";
    }
}

INSTANTIATE_TEST_SUITE_P(TrafficTest, RailsPastAWalker, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "InTheLane" : "BesideIt"; });

// Headlights: the car's parts find its "HeadLight..." lights, the traffic switches them on
// for dusk, and the parts switch them off again.
TEST_F(TrafficTest, TrafficCarsSwitchTheirHeadlightsAsTheSceneAsks) {
    auto lane = Lane(20);
    GameObject* player = Make("Player");
    player->transform()->SetPosition({0, 40, -400});
    TrafficManager* tm = QuietManager(player);
    static const Template lit("LitCar", [](GameObject& g) {
        g.layer = GameLayers::Vehicles;
        VehicleRig::BuildCar(g, CarTuning::Saloon());
        for (float x : {-0.6f, 0.6f}) {
            GameObject* h = GameObject::Create(x < 0 ? "HeadLightLeft" : "HeadLightRight", g.transform());
            h->transform()->SetLocalPosition({x, 0.7f, 2.2f});
            h->AddComponent<Light>(LightType::Spot)->SetEnabled(false);
        }
    });
    tm->carTemplates = {&lit};
    tm->headLights = true;
    StepFrames(1);
    GameObject* car = tm->SpawnVehicleAt(lane[1]->transform());
    ASSERT_NE(car, nullptr);
    StepFrames(2);
    auto lights = car->GetComponentsInChildren<Light>(true);
    ASSERT_EQ(lights.size(), 2u);
    for (Light* l : lights) EXPECT_TRUE(l->enabled());
    car->GetComponent<CarParts>()->headLightsOn = false;
    StepFrames(1);
    for (Light* l : lights) EXPECT_FALSE(l->enabled());
}

}  // namespace
}  // namespace nh::testing
