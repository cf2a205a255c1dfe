#include <benchmark/benchmark.h>

#include <vector>

#include "content/city/CityBuilder.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/models/AutoDestroy.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/scenes/GamePlay3Fight.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/driving/PlayerCamera.hpp"

namespace nh {
namespace {

// 200 hit-scan shots in one frame from the street into the full city, each along its own line
// (yaw all round, pitch from slightly up to down at the road), with the damage dispatch by
// layer. Argument 0: the shots alone (no surface effects wired); 1: as in the game, each
// surface hit spawning its impact effect (goal: 0.3 ms for the frame's shots).
void BM_HitScanShots(benchmark::State& state) {
    Engine engine;
    Random::InitState(5);
    City city = CityBuilder::Build(CityOptions{});
    engine.Step(1.0f / 60);
    const CityPlace* start = city.placeRegistry ? city.placeRegistry->Find("PlayerStart") : nullptr;
    const Vector3 at = start ? start->position : Vector3{0, 0, 0};
    GameObject* cam = GameObject::Create("Camera");
    auto* camera = cam->AddComponent<PlayerCamera>();
    GameObject* player = Instantiate(ModelLibrary::Player(), at, {});
    PlayerController* pc = GamePlay3Fight::Arm(*player, camera);
    if (state.range(0) == 0)
        pc->ps_Dirt = pc->ps_Wood = pc->ps_Metal = pc->ps_Concrete = {};
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);

    constexpr int kShots = 200;
    std::vector<Quaternion> aims;
    for (int i = 0; i < kShots; ++i)
        aims.push_back(Quaternion::Euler({-8.0f + float(i % 25), float(i) * 137.5f, 0}));
    cam->transform()->SetPosition(at + Vector3{0, 2.2f, -3});
    for (auto _ : state) {
        for (const Quaternion& q : aims) {
            cam->transform()->SetRotation(q);
            pc->RaycastBullet();
        }
        state.PauseTiming();
        // Each iteration is one such frame in a world at rest: this frame's effects reach the end
        // of their life (back to the game's pool, as in play once their time is up).
        int effects = 0;
        for (AutoDestroy* e : FindObjectsOfType<AutoDestroy>()) {
            e->Expire();
            ++effects;
        }
        state.counters["effects/frame"] = effects;
        engine.Step(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["shots/frame"] = kShots;
}
BENCHMARK(BM_HitScanShots)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
