// Our physics layer against raw Bullet on the same scene: 500 boxes falling on a static
// city-like mesh with 1,000 closest-hit rays per step; rays alone against the mesh (ours through
// Embree, ours with Embree switched off, raw Bullet); building the Embree scene; and 100 cars on
// ray-cast wheels. Each case runs a fixed number of steps from the same start so the two sides
// simulate the same seconds.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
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
    explicit OurWorld(bool withBoxes) {
        Log::SetQuiet(true);
        engine = std::make_unique<Engine>();
        physics = &PhysicsWorld::Get();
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

void BM_Ours_HundredCars(benchmark::State& state) {
    OurWorld w(false);
    for (int i = 0; i < 100; ++i) {
        GameObject* car = GameObject::Create("car");
        car->transform()->SetPosition({float(i % 10) * 10.0f - 45 + 3, 1.0f, float(i / 10) * 10.0f - 45 + 3});
        car->AddComponent<BoxCollider>()->size = {1.8f, 0.5f, 4};
        car->AddComponent<Rigidbody>()->mass = 1200;
        for (float x : {-0.9f, 0.9f})
            for (float z : {-1.4f, 1.4f}) {
                GameObject* wheel = GameObject::Create("wheel", car->transform());
                wheel->transform()->SetLocalPosition({x, 0, z});
                auto* wc = wheel->AddComponent<WheelCollider>();
                wc->radius = 0.4f;
                wc->motorTorque = 150;
                wc->steerAngle = z > 0 && i % 2 ? 15.0f : 0.0f;
            }
    }
    for (int i = 0; i < 50; ++i) w.Step();
    for (auto _ : state) w.Step();
}

}  // namespace

// Nine repetitions: the figures to quote are the medians.
BENCHMARK(BM_RawBullet_BoxesAndRays)->Iterations(kSteps)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_BoxesAndRays)->Iterations(kSteps)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawBullet_RaysOnCity)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_RaysOnCity)->ArgName("embree")->Arg(1)->Arg(0)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_RaySceneBuild)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_HundredCars)->Iterations(kSteps)->Repetitions(9)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
