// What each vehicle model costs the renderer: triangles and renderers (draws before instancing)
// of one spawned copy, and the time to spawn one more (the traffic does it all the time).
#include <benchmark/benchmark.h>

#include "content/models/ModelLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace nh {
namespace {

const char* kVehicles[] = {"Saloon",   "SportsCar", "Van",        "Humvee", "PoliceCar",
                           "GunTruck", "Bike",      "Helicopter", "Tank"};

void BM_VehicleModel(benchmark::State& state) {
    Engine engine(EngineConfig{1, true});
    const Template* t = ModelLibrary::Find(kVehicles[state.range(0)]);
    if (!t) {
        state.SkipWithError("no such model");
        return;
    }
    state.SetLabel(kVehicles[state.range(0)]);
    GameObject* first = Instantiate(*t, {}, Quaternion());
    int triangles = 0, renderers = 0, shown = 0, body = 0;
    for (MeshRenderer* r : first->GetComponentsInChildren<MeshRenderer>(true)) {
        if (!r->mesh)
            continue;
        ++renderers;
        triangles += r->mesh->triangleCount();
        if (r->gameObject()->name == "Body")
            body = r->mesh->triangleCount();
        // Brake lamps and muzzle flashes start hidden.
        if (r->isActiveAndEnabled())
            ++shown;
    }
    for (auto _ : state) {
        GameObject* go = Instantiate(*t, {0, 0, 20}, Quaternion());
        benchmark::DoNotOptimize(go);
        Engine::Get().Destroy(go);
        engine.Step(1.0f / 60);
    }
    state.counters["triangles"] = triangles;
    state.counters["body_triangles"] = body;
    state.counters["renderers"] = renderers;
    state.counters["renderers_shown"] = shown;
}
BENCHMARK(BM_VehicleModel)->DenseRange(0, 8)->ArgName("model")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh
