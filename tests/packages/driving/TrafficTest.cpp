#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "content/city/CityBuilder.hpp"
#include "content/city/TrafficLightController.hpp"
#include "engine/core/Engine.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/CarParts.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/driving/TrafficPedestrian.hpp"
#include "packages/driving/TrafficWaypoint.hpp"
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
        return tm;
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

}  // namespace
}  // namespace nh::testing
