/*
 * Times whole engine frames while robots fight a player in a populated city. The scene is put
 * together in order: city, manager and player, traffic, then robots that take the player's aim
 * point as their target. Warm-up frames follow off the clock, and the timed loop then records each
 * frame's duration separately, because the benchmark's own average would hide occasional slow
 * frames. Player health is refilled before every fighting frame so that damage does not end the
 * fight.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <vector>

#include "content/city/CityBuilder.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/missions/MissionEnemies.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/EnemyRobotShooter.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/driving/TrafficManager.hpp"

namespace nh {
namespace {

// One 60 Hz frame of the whole headless game loop (logic, physics, navigation) in the full city
// while robot shooters (the argument: 0 for the street alone, 20) fight the player among 40 AI cars and 128 walkers. Reports the median
// and 99th percentile frame in milliseconds.
void BM_FirefightFrame(benchmark::State& state) {
    Engine engine;
    // Seeded before the city is built, so both arguments start from the same random state.
    Random::InitState(5);
    City city = CityBuilder::Build(CityOptions{});
    engine.Step(1.0f / 60);
    const CityPlace* start = city.placeRegistry ? city.placeRegistry->Find("PlayerStart") : nullptr;
    const Vector3 at = start ? start->position : Vector3{0, 0, 0};

    auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->enemyWayPointsLevel1 = GameObject::Create("EnemyWayPoints")->transform();
    GameObject* player = GameObject::Create("Player");
    player->tag = "Player";
    player->layer = GameLayers::Player;
    player->transform()->SetPosition(at + Vector3{0, 0.05f, 0});
    player->AddComponent<Rigidbody>()->isKinematic = true;
    auto* capsule = player->AddComponent<CapsuleCollider>();
    // Half of 1.8 is 0.9, so the capsule's bottom sits at the player's origin, its feet.
    capsule->center = {0, 0.9f, 0};
    capsule->height = 1.8f;
    capsule->radius = 0.3f;
    auto* pc = player->AddComponent<PlayerController>();
    GameObject* aim = GameObject::Create("TargetHitPoint", player->transform());
    aim->transform()->SetLocalPosition({0, 1.3f, 0});
    pc->targetHitPoint = aim->transform();
    gm->activePlayer = player;

    auto* tm = GameObject::Create("Traffic")->AddComponent<TrafficManager>();
    tm->player = player;
    tm->UsePaths(city.paths->transform());
    tm->UseWalkPaths(city.walkPathRoots);
    tm->maxVehicles = 40;
    tm->maxPedestrians = 128;
    engine.Step(1.0f / 60);
    tm->Populate();

    std::vector<Ref<EnemyRobotShooter>> brains;
    const int enemies = int(state.range(0));
    for (int i = 0; i < enemies; ++i) {
        // Twenty steps of 18 degrees close the circle, while the radius cycles through 12, 16, 20
        // and 24; robot 5 stands at 90 degrees and 16 out, offset (16, 0.1, 0).
        const float a = float(i) * 18.0f * 0.0174533f;
        const float r = 12.0f + float(i % 4) * 4.0f;
        const Vector3 p = at + Vector3{std::sin(a) * r, 0.1f, std::cos(a) * r};
        GameObject* robot = MissionEnemies::Robot(p, Quaternion::LookRotation(at - p), nullptr);
        auto* brain = robot->GetComponent<EnemyRobotShooter>();
        brain->isTarget = true;
        brain->playerTarget = aim->transform();
        brains.push_back(brain);
    }
    // 240 frames are 4 simulated seconds, run before the loop so they stay out of the samples.
    for (int i = 0; i < 240; ++i) {
        gm->playerHealth = 1e9f;
        engine.Step(1.0f / 60);  // past the robots' first checks, fighting
    }

    std::vector<double> ms;
    for (auto _ : state) {
        gm->playerHealth = 1e9f;  // the fight goes on
        const auto t0 = std::chrono::steady_clock::now();
        engine.Step(1.0f / 60);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        // Sorted order makes the index a percentile: 1200 samples give index 1188, leaving 11
        // slower frames; the median is index 600.
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    }
    int shots = 0;
    // A robot gone by now has an empty reference, so its shots are left out of the total.
    for (auto& b : brains)
        if (b) shots += b->shotsFired();
    state.counters["shots"] = double(shots);
    state.counters["cars"] = double(tm->vehicleCount);
    state.counters["walkers"] = double(tm->pedestrianCount);
}
BENCHMARK(BM_FirefightFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1200)->UseRealTime();

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
