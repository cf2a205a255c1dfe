#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <typeindex>
#include <vector>

#include "content/city/CityBuilder.hpp"
#include "content/models/ModelLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace nh {
namespace {

// Keeps `bullets` player bullets and `missiles` missiles in flight over the downtown streets:
// each that is gone (lifetime over, or struck a building) is replaced by a new one fired from a
// random point at street to roof height in a random level direction.
class Barrage : public Behaviour {
public:
    int bullets = 0, missiles = 0;
    void Update() override {
        TopUp(bulletsLive_, bullets, ModelLibrary::Bullet());
        TopUp(missilesLive_, missiles, ModelLibrary::Missile());
    }

private:
    void TopUp(std::vector<Ref<GameObject>>& live, int want, const Template& t) {
        std::erase_if(live, [](const Ref<GameObject>& r) { return !r; });
        while (int(live.size()) < want) {
            Vector3 at{rng_.Range(-150.0f, 250.0f), rng_.Range(2.0f, 30.0f), rng_.Range(-200.0f, 200.0f)};
            live.push_back(Instantiate(t, at, Quaternion::Euler(0, rng_.Range(0.0f, 360.0f), 0)));
        }
    }
    std::vector<Ref<GameObject>> bulletsLive_, missilesLive_;
    RandomSource rng_{7};
};

// Clocks the physics step alone: one system just before the physics world and one just after.
struct StepClock {
    std::chrono::steady_clock::time_point started;
    double seconds = 0;
    int steps = 0;
};
class ClockStart final : public EngineSystem {
public:
    explicit ClockStart(StepClock& c) : clock(c) {}
    int Order() const override { return -101; }
    void OnFixedStep(float) override { clock.started = std::chrono::steady_clock::now(); }
    StepClock& clock;
};
class ClockStop final : public EngineSystem {
public:
    explicit ClockStop(StepClock& c) : clock(c) {}
    int Order() const override { return -99; }
    void OnFixedStep(float) override {
        clock.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - clock.started).count();
        ++clock.steps;
    }
    StepClock& clock;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// One 50 Hz frame (one physics step) of the whole loop in the full city, headless on one core:
// the arguments are the bullets and missiles kept in flight (their launches, trigger and contact
// callbacks, impacts and replacements included). {0, 0} is the city alone; the projectiles' cost
// per physics step is the difference from it: `projectiles_us`, the median frame with them less
// the median frame of the same city just before they were fired (goal: 200 us for {100, 20}).
// `physics_us` is the physics step alone.
void BM_ProjectilesInFlight(benchmark::State& state) {
    Engine engine;
    Random::InitState(3);
    CityBuilder::Build(CityOptions{});
    GameObject* go = GameObject::Create("Barrage");
    auto* barrage = go->AddComponent<Barrage>();
    engine.System<PhysicsWorld>();
    StepClock clock;
    engine.AddSystem(std::make_unique<ClockStart>(clock), typeid(ClockStart));
    engine.AddSystem(std::make_unique<ClockStop>(clock), typeid(ClockStop));
    // Wall and thread CPU time of each frame: on a shared machine the second is the steadier.
    engine.measureCpuTime = true;
    std::vector<double> cityAlone, withThem, cityAloneCpu, withThemCpu;
    auto frame = [&engine](std::vector<double>& wall, std::vector<double>& cpu) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Step(0.02f);
        wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        const Engine::FrameTimes& t = engine.lastFrameTimes();
        cpu.push_back((t.cpuSimulation + t.cpuRendering) * 1e6);
    };
    for (int i = 0; i < 300; ++i) frame(cityAlone, cityAloneCpu);
    barrage->bullets = int(state.range(0));
    barrage->missiles = int(state.range(1));
    for (int i = 0; i < 100; ++i) engine.Step(0.02f);  // everything in the air, a few replaced
    clock = {};
    for (auto _ : state) frame(withThem, withThemCpu);
    // The physics step alone (sync, simulation, trigger and contact callbacks), microseconds.
    state.counters["physics_us"] = clock.steps ? clock.seconds * 1e6 / clock.steps : 0;
    state.counters["projectiles_us"] = Median(withThem) - Median(cityAlone);
    state.counters["projectiles_cpu_us"] = Median(withThemCpu) - Median(cityAloneCpu);
    state.counters["bullets"] = double(barrage->bullets);
    state.counters["missiles"] = double(barrage->missiles);
}
BENCHMARK(BM_ProjectilesInFlight)->Args({0, 0})->Args({100, 0})->Args({0, 20})->Args({100, 20})->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(8)->DisplayAggregatesOnly(true)->UseRealTime();

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
