// A city-sized load: 5,000 static boxes and 200 moving objects at 1280x720,
// drawn with shadows (GL) or only culled and planned (headless).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"

namespace nh {
namespace {

// Builds one repeatable scene and times how long the engine takes to step it, once with a window
// to draw into and once headless. Both benchmarks create the Engine first, then a City from seed
// 3, so they measure the same layout. Each iteration shifts the cars with Move and steps one frame
// of 1/60 s, and Report copies the renderer's figures out after the loop.
struct City {
    std::vector<Transform*> movers;
    explicit City(RandomSource& rng) {
        GameObject* cam = GameObject::Create("Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 60, -260});
        cam->transform()->SetEulerAngles({20, 0, 0});
        // The farthest plot, at x -400 and z 192, is about 607 from the camera, so a far plane of
        // 900 leaves every block in range.
        cam->AddComponent<Camera>()->farClipPlane = 900;
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({45, -30, 0});
        sun->AddComponent<Light>(LightType::Directional)->shadows = LightShadows::Soft;

        std::vector<std::shared_ptr<Material>> mats;
        for (int i = 0; i < 6; ++i) mats.push_back(Material::Create({rng.Value(), rng.Value(), rng.Value(), 1}));
        auto box = Mesh::Box();
        auto ground = GameObject::Create("Ground");
        ground->AddComponent<MeshRenderer>(Mesh::Plane(1000, 1000), mats[0])->isStatic = true;
        // 5,000 buildings on a 100 x 50 grid of 8 m plots.
        for (int i = 0; i < 5000; ++i) {
            GameObject* b = GameObject::Create("Block");
            float h = 2 + rng.Value() * 20;
            // Columns come from i % 100 and rows from i / 100: block 250 lands at x = 50 * 8 - 400
            // = 0 and z = 2 * 8 - 200 = -184.
            b->transform()->SetPosition({(i % 100) * 8.0f - 400, h * 0.5f, (i / 100) * 8.0f - 200});
            b->transform()->SetLocalScale({5, h, 5});
            auto* r = b->AddComponent<MeshRenderer>(box, mats[size_t(i % 6)]);
            r->isStatic = true;
        }
        // 200 cars: four meshes, two paints.
        std::vector<std::shared_ptr<Mesh>> carMeshes = {Mesh::Box({2, 1.4f, 4.5f}), Mesh::Box({2.2f, 2, 6}),
                                                        Mesh::Capsule(0.8f, 3), Mesh::Cylinder(1, 1.5f)};
        for (int i = 0; i < 200; ++i) {
            GameObject* c = GameObject::Create("Car");
            c->transform()->SetPosition({rng.Range(-400.0f, 400.0f), 1, rng.Range(-200.0f, 200.0f)});
            // The paint follows from the mesh, as i % 4 fixes i % 2: meshes 0 and 2 get mats[1], 1
            // and 3 get mats[2], four pairings in all.
            c->AddComponent<MeshRenderer>(carMeshes[size_t(i % 4)], mats[size_t(1 + i % 2)]);
            movers.push_back(c->transform());
        }
    }
    // Adds to the current position, so the offsets accumulate. With t growing by 0.016 a call, a
    // car swings at most about 2 * 0.3 / 0.016 = 37.5 from its start; the index shifts the phase
    // between cars.
    void Move(float t) {
        for (size_t i = 0; i < movers.size(); ++i) {
            Vector3 p = movers[i]->position();
            p.x += std::sin(t + float(i)) * 0.3f;
            movers[i]->SetPosition(p);
        }
    }
};

// Reads the stats once, after timing; plain counters are shown as they stand, not divided by
// iterations.
void Report(benchmark::State& state, RenderSystem& rs) {
    const RenderStats& s = rs.stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["shadowDraws"] = s.shadowDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["batches"] = s.staticBatches;
}

void BM_City_GL(benchmark::State& state) {
    Engine engine(EngineConfig{1, false});
    WindowOptions o;
    o.vsync = false;
    o.offscreen = std::getenv("DISPLAY") == nullptr;
    o.offscreenFallback = true;
    auto window = Window::Create(o);
    auto& rs = engine.System<RenderSystem>();
    rs.AttachWindow(window.get());
    if (!rs.hasGpu()) {
        state.SkipWithError("no GL context");
        return;
    }
    if (state.range(0) == 0) rs.SetQuality(QualityLevel::Low);
    RandomSource rng(3);
    City city(rng);
    // Three untimed frames keep first-use work out of the measurement.
    for (int i = 0; i < 3; ++i) {
        engine.Step(1.0f / 60);
        window->Present();
    }
    float t = 0;
    for (auto _ : state) {
        city.Move(t += 0.016f);
        engine.Step(1.0f / 60);
        window->Present();
    }
    Report(state, rs);
    // Locals die in reverse order, window before engine, so the render system must let go of the
    // raw pointer here.
    rs.AttachWindow(nullptr);
}
BENCHMARK(BM_City_GL)->Arg(0)->Arg(1)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_City_Headless(benchmark::State& state) {
    Engine engine(EngineConfig{1, true});
    auto& rs = engine.System<RenderSystem>();
    RandomSource rng(3);
    City city(rng);
    // One untimed step takes the first-frame cost.
    engine.Step(1.0f / 60);
    float t = 0;
    for (auto _ : state) {
        city.Move(t += 0.016f);
        engine.Step(1.0f / 60);
    }
    Report(state, rs);
}
BENCHMARK(BM_City_Headless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
