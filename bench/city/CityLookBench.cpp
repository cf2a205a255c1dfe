// The frame budget of the city's look: the downtown street by day and at night on each
// quality preset, drawn on an offscreen context at 1280x720 (the renderer's own counts).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "content/city/CityBuilder.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"

namespace nh {
namespace {

// Args: quality (0 low, 1 medium, 2 high), hour of the day, and 1 for the preset as it is or
// 0 with its post passes, surface detail and ambient occlusion off (what they cost).
void BM_StreetLook(benchmark::State& state) {
    Log::SetQuiet(true);
    WindowOptions wo;
    wo.offscreen = true;
    wo.width = 1280;
    wo.height = 720;
    std::unique_ptr<Window> window = Window::Create(wo);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    auto dir = std::filesystem::temp_directory_path() / ("nh_bench_look_" + std::to_string(getpid()));
    DataFolder::Override(dir);
    Engine engine;
    RenderSystem& rs = engine.System<RenderSystem>();
    rs.AttachWindow(window.get());
    const QualityLevel levels[] = {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High};
    QualitySettings q = QualitySettings::Preset(levels[state.range(0)]);
    if (state.range(2) == 0) q.hdr = q.surfaceDetail = q.ambientOcclusion = false;
    rs.SetQuality(q);
    CityOptions o;
    o.timeOfDay = float(state.range(1));
    CityBuilder::Build(o);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->farClipPlane = 4000;
    cam->transform()->SetPosition({49.5f, 1.7f, -40});
    cam->transform()->LookAt(Vector3{49.5f, 12, 60});
    for (int i = 0; i < 3; ++i) {
        engine.Step(1.0f / 60);
        window->Present();
    }
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        window->Present();
    }
    const RenderStats& s = rs.stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["post_passes"] = s.postPasses;
    state.counters["triangles"] = s.triangles;
    state.counters["shadow_draws"] = s.shadowDrawCalls;
    rs.AttachWindow(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StreetLook)
    ->ArgsProduct({{0, 1, 2}, {13, 23}, {0, 1}})
    ->ArgNames({"quality", "hour", "look"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

}  // namespace
}  // namespace nh
