// Our physics layer against raw Bullet on the same scene: 500 boxes falling on a static
// city-like mesh with 1,000 closest-hit rays per step; rays alone against the mesh (ours through
// Embree, ours with Embree switched off, raw Bullet); building the Embree scene; and 100 cars on
// ray-cast wheels against Bullet's own btRaycastVehicle. Each case runs a fixed number of steps from the same start so the two sides
// simulate the same seconds.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace {

using namespace nh;

constexpr float kStep = 0.02f;
constexpr int kSteps = 300;  // six seconds: the boxes fall, land and pile up
constexpr int kBoxes = 500;
constexpr int kRays = 1000;

// A 32 x 32 block city: a tiled ground and one closed box building per block (~18k triangles).
struct CityMesh {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    CityMesh() {
        const int cells = 64;
        const float cell = 5.0f, half = cells * cell * 0.5f;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x) vertices.push_back({x * cell - half, 0, z * cell - half});
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                uint32_t a = uint32_t(z * (cells + 1) + x), b = a + 1, c = a + uint32_t(cells + 1), d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        for (int bz = 0; bz < 32; ++bz)
            for (int bx = 0; bx < 32; ++bx) {
                float x0 = bx * 10.0f - 160 + 2, z0 = bz * 10.0f - 160 + 2, x1 = x0 + 6, z1 = z0 + 6;
                float h = 8.0f + float((bx * 7 + bz * 13) % 5) * 6.0f;
                uint32_t base = uint32_t(vertices.size());
                for (int k = 0; k < 8; ++k)
                    vertices.push_back({(k & 1) ? x1 : x0, (k & 2) ? h : 0.0f, (k & 4) ? z1 : z0});
                const uint32_t faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                          2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
                for (uint32_t f : faces) indices.push_back(base + f);
            }
    }
};

const CityMesh& City() {
    static CityMesh mesh;
    return mesh;
}

struct RaySet {
    std::vector<Vector3> origins, directions;
    RaySet() {
        RandomSource rng(7);
        for (int i = 0; i < kRays; ++i) {
            origins.push_back({rng.Range(-150.0f, 150.0f), rng.Range(30.0f, 60.0f), rng.Range(-150.0f, 150.0f)});
            directions.push_back(Vector3{rng.Range(-0.5f, 0.5f), -1, rng.Range(-0.5f, 0.5f)}.normalized());
        }
    }
};

const RaySet& Rays() {
    static RaySet rays;
    return rays;
}

Vector3 BoxStart(int i) { return {float(i % 25) * 4.0f - 48, 20.0f + float(i / 250) * 5, float((i / 25) % 10) * 4.0f - 18}; }

constexpr float kRayLength = 100.0f;

// ---- raw Bullet -----------------------------------------------------------

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btTriangleIndexVertexArray arrays;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    btCollisionObject ground;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit RawWorld(bool withBoxes) {
        world.setGravity(btVector3(0, -9.81f, 0));
        const CityMesh& m = City();
        btIndexedMesh part;
        part.m_numTriangles = int(m.indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
        part.m_triangleIndexStride = 12;
        part.m_numVertices = int(m.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
        part.m_vertexStride = 12;
        arrays.addIndexedMesh(part, PHY_INTEGER);
        meshShape = std::make_unique<btBvhTriangleMeshShape>(&arrays, true, true);
        ground.setCollisionShape(meshShape.get());
        world.addCollisionObject(&ground);
        if (!withBoxes) return;
        btVector3 inertia;
        box.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kBoxes; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
            info.m_friction = 0.6f;
            info.m_angularDamping = 0.05f;
            Vector3 p = BoxStart(i);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    int CastRays() {
        const RaySet& rays = Rays();
        int hits = 0;
        for (int i = 0; i < kRays; ++i) {
            const Vector3 o = rays.origins[size_t(i)], e = o + rays.directions[size_t(i)] * kRayLength;
            btVector3 from(o.x, o.y, o.z), to(e.x, e.y, e.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        return hits;
    }
};

// ---- our layer -------------------------------------------------------------

struct OurWorld {
    std::unique_ptr<Engine> engine;
    PhysicsWorld* physics = nullptr;
    // flat: a plain ground box in place of the city.
    explicit OurWorld(bool withBoxes, bool flat = false) {
        Log::SetQuiet(true);
        engine = std::make_unique<Engine>();
        physics = &PhysicsWorld::Get();
        if (flat) {
            GameObject* ground = GameObject::Create("ground");
            ground->transform()->SetPosition({0, -0.5f, 0});
            ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
            return;
        }
        GameObject* city = GameObject::Create("city");
        const CityMesh& m = City();
        city->AddComponent<MeshCollider>()->sharedMesh = CollisionMesh::Create(m.vertices, m.indices);
        if (!withBoxes) return;
        for (int i = 0; i < kBoxes; ++i) {
            GameObject* go = GameObject::Create("box");
            go->transform()->SetPosition(BoxStart(i));
            go->AddComponent<BoxCollider>();
            go->AddComponent<Rigidbody>();
        }
    }
    void Step() {
        Time::frameCount += 1;  // queries then sync once per step, as in a running game
        physics->OnFixedStep(kStep);
    }
    int CastRays() {
        const RaySet& rays = Rays();
        int hits = 0;
        RaycastHit hit;
        for (int i = 0; i < kRays; ++i)
            hits += Physics::Raycast(rays.origins[size_t(i)], rays.directions[size_t(i)], hit, kRayLength);
        return hits;
    }
};

void BM_RawBullet_BoxesAndRays(benchmark::State& state) {
    RawWorld w(true);
    for (auto _ : state) {
        w.world.stepSimulation(kStep, 0, kStep);
        benchmark::DoNotOptimize(w.CastRays());
    }
}

void BM_Ours_BoxesAndRays(benchmark::State& state) {
    OurWorld w(true);
    for (auto _ : state) {
        w.Step();
        benchmark::DoNotOptimize(w.CastRays());
    }
}

// Reported as items per second: "k/s" reads as rays per millisecond.
void CountRays(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations()) * kRays); }

void BM_RawBullet_RaysOnCity(benchmark::State& state) {
    RawWorld w(false);
    for (auto _ : state) benchmark::DoNotOptimize(w.CastRays());
    CountRays(state);
}

// state.range(0): 1 through the Embree scene, 0 with it off (every ray through Bullet).
void BM_Ours_RaysOnCity(benchmark::State& state) {
    OurWorld w(false);
    w.physics->impl().SetRaySceneEnabled(state.range(0) != 0);
    w.Step();
    w.CastRays();  // builds the Embree scene outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(w.CastRays());
    CountRays(state);
}

// Committing the city to Embree from scratch, as when it loads.
void BM_Ours_RaySceneBuild(benchmark::State& state) {
    OurWorld w(false);
    w.Step();
    PhysicsWorldImpl& impl = w.physics->impl();
    for (auto _ : state) {
        state.PauseTiming();
        impl.SetRaySceneEnabled(false);
        benchmark::DoNotOptimize(Physics::Raycast({0, 100, 0}, {0, -1, 0}));
        impl.SetRaySceneEnabled(true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Physics::Raycast({0, 100, 0}, {0, -1, 0}));
    }
}

// ---- 100 cars on ray-cast wheels --------------------------------------------
// The same cars on both sides: a 1.8 x 0.5 x 4 m chassis of 1,200 kg on four wheels of 0.4 m
// radius and 0.3 m travel, sprung for the same rest height, all four driven, the front two
// weaving a little, ten to a street along the city's north-south streets. Ours runs a whole
// engine step (sync, wheels, Bullet, write-back, contacts); Bullet's runs btRaycastVehicle as
// an action inside its own step.

constexpr int kCars = 100;
constexpr int kCarWarmup = 50;
constexpr float kCarMass = 1200, kWheelRadius = 0.4f, kTravel = 0.3f, kSpring = 35000, kDamper = 4500;
constexpr float kMotor = 150;  // newton metres per wheel
const Vector3 kChassis{1.8f, 0.5f, 4};

// Street centres run along z at x = 10 k - 50; cars start 10 m apart along each.
Vector3 CarStart(int i) { return {float(i % 10) * 10.0f - 50, 0.75f, float(i / 10) * 10.0f - 45}; }
Vector3 WheelMount(int k) { return {k & 1 ? 0.9f : -0.9f, 0, k & 2 ? 1.4f : -1.4f}; }
// Degrees of steer on the front wheels of car i at step n: a gentle weave that keeps to the street.
float CarSteer(int i, int n) { return 3.0f * std::cos(float(n) * kStep * 2.0f + float(i)); }

struct RawCars {
    RawWorld w{false};
    btBoxShape flatGround{btVector3(200, 0.5f, 200)};
    btBoxShape chassis{btVector3(kChassis.x * 0.5f, kChassis.y * 0.5f, kChassis.z * 0.5f)};
    btDefaultVehicleRaycaster raycaster{&w.world};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> cars;
    int steps = 0;
    // Bullet's vehicle ray caster counts hits on rigid bodies only: the city becomes a static one.
    std::unique_ptr<btRigidBody> ground;
    explicit RawCars(bool flat) {
        w.world.removeCollisionObject(&w.ground);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, w.meshShape.get(), btVector3(0, 0, 0));
        if (flat) {
            info.m_collisionShape = &flatGround;
            info.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        }
        ground = std::make_unique<btRigidBody>(info);
        w.world.addRigidBody(ground.get());
        btVector3 inertia;
        chassis.calculateLocalInertia(kCarMass, inertia);
        btRaycastVehicle::btVehicleTuning tuning;
        // Bullet's spring and damper are per kilogram of the whole chassis.
        tuning.m_suspensionStiffness = kSpring / kCarMass;
        tuning.m_suspensionCompression = kDamper / kCarMass;
        tuning.m_suspensionDamping = kDamper / kCarMass;
        tuning.m_maxSuspensionTravelCm = kTravel * 100;
        tuning.m_frictionSlip = 1.0f;
        tuning.m_maxSuspensionForce = 1e6f;
        // Our suspension carries the weight at mid travel; Bullet's spring alone must, so its
        // rest length is longer by the static sag.
        const float sag = kCarMass * 9.81f / 4 / kSpring;
        for (int i = 0; i < kCars; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(kCarMass, nullptr, &chassis, inertia);
            info.m_friction = 0.6f;
            const Vector3 p = CarStart(i);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = bodies.back().get();
            body->setActivationState(DISABLE_DEACTIVATION);
            w.world.addRigidBody(body);
            cars.push_back(std::make_unique<btRaycastVehicle>(tuning, body, &raycaster));
            btRaycastVehicle* car = cars.back().get();
            car->setCoordinateSystem(0, 1, 2);
            for (int k = 0; k < 4; ++k) {
                const Vector3 m = WheelMount(k);
                car->addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                              kTravel * 0.5f + sag, kWheelRadius, tuning, k & 2);
                car->applyEngineForce(kMotor / kWheelRadius, k);
            }
            w.world.addAction(car);
        }
    }
    Vector3 Position(int i) const { return FromBt(bodies[size_t(i)]->getCenterOfMassPosition()); }
    ~RawCars() {
        for (auto& c : cars) w.world.removeAction(c.get());
        for (auto& b : bodies) w.world.removeRigidBody(b.get());
        w.world.removeRigidBody(ground.get());
        w.world.addCollisionObject(&w.ground);  // RawWorld takes it out again
    }
    void Step() {
        for (int i = 0; i < kCars; ++i)
            for (int k : {2, 3}) cars[size_t(i)]->setSteeringValue(CarSteer(i, steps) * SIMD_RADS_PER_DEG, k);
        w.world.stepSimulation(kStep, 0, kStep);
        ++steps;
    }
};

struct OurCars {
    OurWorld w;
    std::vector<std::vector<WheelCollider*>> fronts;
    int steps = 0;
    explicit OurCars(bool flat) : w(false, flat) {
        for (int i = 0; i < kCars; ++i) {
            GameObject* car = GameObject::Create("car");
            car->transform()->SetPosition(CarStart(i));
            car->AddComponent<BoxCollider>()->size = kChassis;
            car->AddComponent<Rigidbody>()->mass = kCarMass;
            fronts.emplace_back();
            for (int k = 0; k < 4; ++k) {
                GameObject* wheel = GameObject::Create("wheel", car->transform());
                wheel->transform()->SetLocalPosition(WheelMount(k));
                auto* wc = wheel->AddComponent<WheelCollider>();
                wc->radius = kWheelRadius;
                wc->suspensionDistance = kTravel;
                wc->suspensionSpring.spring = kSpring;
                wc->suspensionSpring.damper = kDamper;
                wc->motorTorque = kMotor;
                if (k & 2) fronts.back().push_back(wc);
            }
        }
    }
    Vector3 Position(int i) const { return fronts[size_t(i)][0]->transform()->parent()->position(); }
    void Step() {
        for (int i = 0; i < kCars; ++i)
            for (WheelCollider* wc : fronts[size_t(i)]) wc->steerAngle = CarSteer(i, steps);
        w.Step();
        ++steps;
    }
};

// The cars' mean speed since `start` and their mean height, so the two sides can be seen to
// drive alike.
template <class Cars>
void ReportCars(benchmark::State& state, Cars& cars, const std::vector<Vector3>& start, const char* prefix = "") {
    double travelled = 0, height = 0;
    for (int i = 0; i < kCars; ++i) {
        const Vector3 p = cars.Position(i);
        travelled += double((p - start[size_t(i)]).magnitude());
        height += double(p.y);
    }
    const double seconds = double(cars.steps - kCarWarmup) * double(kStep);
    state.counters[std::string(prefix) + "speed"] = seconds > 0 ? travelled / kCars / seconds : 0;
    state.counters[std::string(prefix) + "height"] = height / kCars;
}

template <class Cars>
std::vector<Vector3> WarmUp(Cars& cars) {
    for (int i = 0; i < kCarWarmup; ++i) cars.Step();
    std::vector<Vector3> start;
    for (int i = 0; i < kCars; ++i) start.push_back(cars.Position(i));
    return start;
}

// state.range(0): 1 on a flat ground box, 0 on the city's streets.
template <class Cars>
void RunCars(benchmark::State& state) {
    Cars cars(state.range(0) != 0);
    const std::vector<Vector3> start = WarmUp(cars);
    for (auto _ : state) cars.Step();
    ReportCars(state, cars, start);
}

void BM_RawBullet_HundredCars(benchmark::State& state) { RunCars<RawCars>(state); }
void BM_Ours_HundredCars(benchmark::State& state) { RunCars<OurCars>(state); }

// This thread's processor time: on a shared machine, time spent switched out counts for neither side.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};

// Both sides in one run, a step of each in turn (the first alternating), so a busy machine
// slows both alike: "ratio" is our step time over Bullet's, in processor time.
void BM_HundredCarsRatio(benchmark::State& state) {
    using Clock = ThreadClock;
    RawCars raw(state.range(0) != 0);
    OurCars ours(state.range(0) != 0);
    const std::vector<Vector3> rawStart = WarmUp(raw), ourStart = WarmUp(ours);
    Clock::duration rawTime{}, ourTime{};
    bool rawFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool doRaw = (k == 0) == rawFirst;
            const Clock::time_point t0 = Clock::now();
            if (doRaw)
                raw.Step();
            else
                ours.Step();
            (doRaw ? rawTime : ourTime) += Clock::now() - t0;
        }
        rawFirst = !rawFirst;
    }
    const double n = double(state.iterations());
    state.counters["bullet_ms"] = std::chrono::duration<double, std::milli>(rawTime).count() / n;
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ourTime).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(ourTime) / std::chrono::duration<double>(rawTime);
    ReportCars(state, raw, rawStart, "bullet_");
    ReportCars(state, ours, ourStart, "ours_");
}

}  // namespace

// Nine repetitions: the figures to quote are the medians.
BENCHMARK(BM_RawBullet_BoxesAndRays)->Iterations(kSteps)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_BoxesAndRays)->Iterations(kSteps)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawBullet_RaysOnCity)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_RaysOnCity)->ArgName("embree")->Arg(1)->Arg(0)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_RaySceneBuild)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawBullet_HundredCars)->ArgName("flat")->Arg(0)->Arg(1)->Iterations(kSteps)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_HundredCars)->ArgName("flat")->Arg(0)->Arg(1)->Iterations(kSteps)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_HundredCarsRatio)->ArgName("flat")->Arg(0)->Arg(1)->Iterations(kSteps)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
