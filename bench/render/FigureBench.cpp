// The skinned figures: triangles of the near and far body of a dressed player and a civilian,
// and what putting a piece on costs (the body's mesh merged again), headless.
#include <benchmark/benchmark.h>

#include "content/models/ModelLibrary.hpp"
#include "content/models/PlayerParts.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

namespace nh {
namespace {

void BM_FigureWardrobeChange(benchmark::State& state) {
    Engine engine(EngineConfig{1, true});
    engine.System<RenderSystem>();
    GameObject* player = Instantiate(ModelLibrary::Player());
    GameObject* walker = Instantiate(ModelLibrary::Civilian(3));
    engine.Step(1.0f / 60);
    auto* parts = player->GetComponent<PlayerParts>();
    auto* skin = player->GetComponentInChildren<SkinnedMeshRenderer>();
    auto* walkerSkin = walker->GetComponentInChildren<SkinnedMeshRenderer>();
    state.counters["player_triangles"] = skin->mesh->triangleCount();
    state.counters["player_far_triangles"] = skin->lodMesh->triangleCount();
    state.counters["civilian_triangles"] = walkerSkin->mesh->triangleCount();
    state.counters["civilian_far_triangles"] = walkerSkin->lodMesh->triangleCount();
    int i = 0;
    for (auto _ : state) {
        // Each frame a different jacket: a mesh not yet made (the previous one is let go).
        GameObject* jacket = parts->jackets[size_t(i++ % 6)].get();
        jacket->SetActive(true);
        engine.Step(1.0f / 60);
        jacket->SetActive(false);
    }
}
BENCHMARK(BM_FigureWardrobeChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh
