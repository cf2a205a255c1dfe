/*
 * Times building the city from an empty data folder, building it with the navmesh cache already
 * filled, and drawing it from the air. The two build benchmarks share one routine and differ in
 * when the folder is emptied: before every iteration, or once ahead of a warming build. All three
 * use the same per-process path, and a benchmark that runs to its end removes the folder, so the
 * next does not start from what it stored.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "content/city/CityBuilder.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"

namespace nh {
namespace {

std::filesystem::path BenchFolder() {
    return std::filesystem::temp_directory_path() / ("nh_bench_city_" + std::to_string(getpid()));
}

// One full build (geometry, colliders, navmesh) in a fresh engine, the way a scene load does it.
void BuildOnce() {
    // The engine is declared first so that it outlives the city handle; its construction and
    // teardown fall within the timed call.
    Engine engine;
    City city = CityBuilder::Build(CityOptions{});
    benchmark::DoNotOptimize(city.root);
    engine.Step(1.0f / 60);  // colliders and sources are registered in the first frame
}

void BM_BuildCityCold(benchmark::State& state) {
    Log::SetQuiet(true);
    for (auto _ : state) {
        // Deleting the old folder is kept off the clock, and must come before each build or later
        // iterations would find the navmesh stored by the first.
        state.PauseTiming();
        std::filesystem::remove_all(BenchFolder());
        DataFolder::Override(BenchFolder());
        state.ResumeTiming();
        BuildOnce();
    }
    std::filesystem::remove_all(BenchFolder());
}
BENCHMARK(BM_BuildCityCold)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BuildCityCachedNavmesh(benchmark::State& state) {
    Log::SetQuiet(true);
    std::filesystem::remove_all(BenchFolder());
    DataFolder::Override(BenchFolder());
    BuildOnce();  // fills the navmesh cache
    for (auto _ : state) BuildOnce();
    std::filesystem::remove_all(BenchFolder());
}
BENCHMARK(BM_BuildCityCachedNavmesh)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Draw calls and triangles of the aerial view, counted by the renderer on an offscreen context.
void BM_AerialView(benchmark::State& state) {
    Log::SetQuiet(true);
    WindowOptions wo;
    wo.offscreen = true;
    wo.width = 1280;
    wo.height = 720;
    // Declared ahead of the engine and so destroyed after it; the render system is given only a
    // raw pointer, which is detached at the end.
    std::unique_ptr<Window> window = Window::Create(wo);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    DataFolder::Override(BenchFolder());
    Engine engine;
    RenderSystem& rs = engine.System<RenderSystem>();
    rs.AttachWindow(window.get());
    CityBuilder::Build(CityOptions{});
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 55;
    c->nearClipPlane = 2;
    c->farClipPlane = 4000;
    // From 540 up and about 862 away horizontally, the camera looks down at roughly 32 degrees.
    cam->transform()->SetPosition({500, 540, -620});
    cam->transform()->LookAt(Vector3{-30, 0, 60});
    engine.Step(1.0f / 60);
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        window->Present();
    }
    const RenderStats& s = rs.stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["shadow_draws"] = s.shadowDrawCalls;
    state.counters["static_batches"] = s.staticBatches;
    rs.AttachWindow(nullptr);
    std::filesystem::remove_all(BenchFolder());
}
BENCHMARK(BM_AerialView)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
