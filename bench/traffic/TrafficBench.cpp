#include <benchmark/benchmark.h>

#include <memory>

#include "content/city/CityBuilder.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Random.hpp"
#include "game/GameLayers.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/driving/TrafficPedestrian.hpp"

namespace nh {
namespace {

// One 60 Hz frame of the whole game loop with 100 AI cars and 200 walkers round the player
// in the full city (headless, one core: physics, AI, crowd, everything). Argument 0 keeps every
// car on its wheels and every walker's collider on (the cost before rails); 1 is the game's setup.
void BM_TrafficFrame(benchmark::State& state) {
    Engine engine;
    Random::InitState(3);
    City city = CityBuilder::Build(CityOptions{});
    engine.Step(1.0f / 60);
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition({49.5f, 40, -30});
    auto* tm = GameObject::Create("Traffic")->AddComponent<TrafficManager>();
    tm->player = player;
    tm->vehicleLayer = GameLayers::Vehicles;
    tm->policeLayer = GameLayers::PoliceCars;
    tm->pedestrianLayer = GameLayers::Civilians;
    tm->UsePaths(city.paths->transform());
    tm->UseWalkPaths(city.walkPathRoots);
    tm->maxVehicles = 100;
    tm->maxPedestrians = 200;
    tm->vehicleSpawnMin = 0;
    tm->vehicleSpawnMax = 350;
    tm->vehicleDespawn = 2000;
    tm->pedestrianSpawnMin = 0;
    tm->pedestrianSpawnMax = 250;
    tm->pedestrianDespawn = 2000;
    tm->spawnClearance = 10;
    const bool rails = state.range(0) != 0;
    if (!rails) tm->railDistance = 0;
    engine.Step(1.0f / 60);
    tm->Populate();
    if (!rails)
        for (const auto& p : tm->pedestrians())
            if (auto* w = p.get() ? p->GetComponent<TrafficPedestrian>() : nullptr) w->colliderDistance = 0;
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);  // settle on the wheels, paths found
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["cars"] = double(tm->vehicleCount);
    state.counters["walkers"] = double(tm->pedestrianCount);
    int onRails = 0;
    for (const auto& v : tm->vehicles())
        if (auto* d = v.get() ? v->GetComponent<TrafficDriver>() : nullptr) onRails += d->onRails();
    state.counters["onRails"] = double(onRails);
}
BENCHMARK(BM_TrafficFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
