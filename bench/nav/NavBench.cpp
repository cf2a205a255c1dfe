// Navmesh build and crowd cost on a 1 km square synthetic city: a street grid of
// 40 m blocks (buildings carved out) ringed by raised sidewalks, 12 m streets between.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/prefs/DataFolder.hpp"

namespace nh {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kCity = 1000.0f;
constexpr float kBlock = 40.0f, kStreet = 12.0f, kSidewalk = 3.0f;

std::filesystem::path BenchFolder() {
    static std::filesystem::path p = [] {
        auto d = std::filesystem::temp_directory_path() / ("nh_bench_nav_" + std::to_string(getpid()));
        std::filesystem::remove_all(d);
        DataFolder::Override(d);
        return d;
    }();
    return p;
}

NavBuildInput CityInput() {
    NavBuildInput in;
    in.settings.agentRadius = 0.4f;
    in.settings.cellSize = 0.3f;
    in.settings.cellHeight = 0.2f;
    in.settings.tileSize = 128;
    const float h = kCity / 2;
    in.AddQuad(-h, -h, h, h, 0, NavArea::Walkable);
    const float period = kBlock + kStreet;
    for (float x = -h + kStreet; x + kBlock <= h; x += period)
        for (float z = -h + kStreet; z + kBlock <= h; z += period) {
            in.AddBox({x, 0, z}, {x + kBlock, 0.15f, z + kBlock}, NavArea::Walkable);
            in.AddBox({x + kSidewalk, 0, z + kSidewalk}, {x + kBlock - kSidewalk, 25, z + kBlock - kSidewalk},
                      NavArea::NotWalkable);
        }
    return in;
}

std::shared_ptr<NavMesh> CityMesh() {
    static std::shared_ptr<NavMesh> mesh = [] {
        BenchFolder();
        return NavMesh::Build(CityInput());
    }();
    return mesh;
}

void BM_CityBuildCold(benchmark::State& state) {
    BenchFolder();
    Log::SetStderrLevel(LogLevel::Warning);
    NavBuildInput in = CityInput();
    NavBuildReport first;
    NavMesh::Build(in, &first);
    int tiles = 0;
    for (auto _ : state) {
        std::filesystem::remove(first.cacheFile);
        auto t0 = Clock::now();
        NavBuildReport rep;
        auto mesh = NavMesh::Build(in, &rep);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        tiles = rep.tiles;
        if (rep.fromCache) state.SkipWithError("cache was not cold");
    }
    state.counters["tiles"] = tiles;
}

void BM_CityBuildCached(benchmark::State& state) {
    BenchFolder();
    Log::SetStderrLevel(LogLevel::Warning);
    NavBuildInput in = CityInput();
    NavMesh::Build(in);  // make sure the file is there
    for (auto _ : state) {
        auto t0 = Clock::now();
        NavBuildReport rep;
        auto mesh = NavMesh::Build(in, &rep);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!rep.fromCache) state.SkipWithError("cache missed");
    }
}

// A crowd of `count` agents spread over the city. Pedestrians walk legs of `minLeg` to `maxLeg`
// metres, as civilians walk between waypoints and enemies patrol, and get a new goal on arrival.
// With `player`, the player stands at the city centre and agents far from it step at a lower rate.
struct CrowdScene {
    explicit CrowdScene(int count, float minLeg = 20, float maxLeg = 120, bool player = false, uint32_t seed = 7)
        : engine(EngineConfig{}), rng(seed), minLeg(minLeg), maxLeg(maxLeg) {
        NavSystem& nav = engine.System<NavSystem>();
        nav.SetNavMesh(CityMesh());
        if (player) nav.SetFocus({0, 0, 0});
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("Walker");
            go->transform()->SetPosition(RandomPoint());
            auto* a = go->AddComponent<NavMeshAgent>();
            a->radius = 0.4f;
            agents.push_back(a);
        }
        // Let paths settle so the measured frames are steady walking.
        for (auto* a : agents) a->SetDestination(LegFrom(a->transform()->position()));
        for (int f = 0; f < 240; ++f) engine.Step(1.0f / 60.0f);
    }
    Vector3 LegFrom(const Vector3& from) {
        std::uniform_real_distribution<float> angle(0, 2 * Mathf::PI), len(minLeg, maxLeg);
        NavMeshHit hit;
        while (true) {
            const float a = angle(rng), l = len(rng);
            const Vector3 p{from.x + std::cos(a) * l, 0, from.z + std::sin(a) * l};
            if (std::abs(p.x) < kCity / 2 - 5 && std::abs(p.z) < kCity / 2 - 5 &&
                CityMesh()->SamplePosition(p, 6.0f, &hit))
                return hit.position;
        }
    }
    // New goals for the agents that arrived; outside the measured time.
    void Retarget() {
        for (auto* a : agents)
            if (!a->pathPending() && a->remainingDistance() < 1.0f) a->SetDestination(LegFrom(a->transform()->position()));
    }
    Vector3 RandomPoint() {
        std::uniform_real_distribution<float> d(-kCity / 2 + 5, kCity / 2 - 5);
        NavMeshHit hit;
        while (true)
            if (CityMesh()->SamplePosition({d(rng), 0, d(rng)}, 6.0f, &hit)) return hit.position;
    }
    Engine engine;
    std::mt19937 rng;
    float minLeg, maxLeg;
    std::vector<NavMeshAgent*> agents;
};

void BM_CrowdUpdate(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    // range(1) = 1: every leg crosses the city instead (long corridors, the worst case for Detour).
    // range(2) = 1: a player at the centre, so the far agents step at the lower rate.
    CrowdScene scene(int(state.range(0)), state.range(1) ? 600.0f : 20.0f, state.range(1) ? 1300.0f : 120.0f,
                     state.range(2) != 0);
    NavSystem& nav = scene.engine.System<NavSystem>();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) {
            state.PauseTiming();
            scene.Retarget();
            state.ResumeTiming();
        }
        auto t0 = Clock::now();
        nav.Tick(1.0f / 60.0f);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    int walking = 0;
    int near = 0;
    for (auto* a : scene.agents) {
        walking += a->velocity().magnitude() > 0.5f;
        near += state.range(2) && a->transform()->position().magnitude() <= nav.fullRateDistance;
    }
    state.counters["walking"] = walking;
    state.counters["full_rate"] = state.range(2) ? near : int(scene.agents.size());
}

// One frame in which 500 walking agents all get new destinations, then the worst of the
// frames that serve the queued requests.
void BM_Crowd500RequestFrame(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    CrowdScene scene(500, 20, 120, state.range(0) != 0);
    NavSystem& nav = scene.engine.System<NavSystem>();
    std::vector<Vector3> goals(scene.agents.size());
    double worstFollowing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < goals.size(); ++i) goals[i] = scene.LegFrom(scene.agents[i]->transform()->position());
        state.ResumeTiming();
        auto t0 = Clock::now();
        for (size_t i = 0; i < goals.size(); ++i) scene.agents[i]->SetDestination(goals[i]);
        nav.Tick(1.0f / 60.0f);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.PauseTiming();
        for (int f = 0; f < 90; ++f) {
            auto t1 = Clock::now();
            nav.Tick(1.0f / 60.0f);
            worstFollowing = std::max(worstFollowing, std::chrono::duration<double>(Clock::now() - t1).count());
        }
        state.ResumeTiming();
    }
    state.counters["worst_following_ms"] = worstFollowing * 1000;
}

BENCHMARK(BM_CityBuildCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CityBuildCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CrowdUpdate)
    ->ArgNames({"agents", "long", "player"})
    ->Args({100, 0, 0})->Args({500, 0, 0})->Args({1000, 0, 0})->Args({500, 1, 0})
    ->Args({100, 0, 1})->Args({500, 0, 1})->Args({1000, 0, 1})->Args({500, 1, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Crowd500RequestFrame)->ArgName("player")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)
    ->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace nh

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(nh::BenchFolder());
    return 0;
}
