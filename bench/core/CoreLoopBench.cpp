#include <benchmark/benchmark.h>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"

namespace nh {
namespace {

class Mover : public Behaviour {
public:
    float speed = 1;
    float acc = 0;
    void Update() override { acc += speed * Time::deltaTime; }
    void FixedUpdate() override { acc -= 0.5f * speed * Time::deltaTime; }
};

class Waiter : public Behaviour {
public:
    int fired = 0;
    void Fire() { ++fired; }
};

// One frame of the loop with 10,000 objects, each with one behaviour (Update and FixedUpdate).
// The frame time is the fixed step, so every frame runs exactly one physics step.
void BM_LoopTenThousandBehaviours(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10000; ++i) GameObject::Create("m")->AddComponent<Mover>();
    engine.Step(0.02f);
    for (auto _ : state) engine.Step(0.02f);
    state.counters["objects"] = double(engine.objectCount());
}
BENCHMARK(BM_LoopTenThousandBehaviours)->Unit(benchmark::kMillisecond);

// One frame with 10,000 invocations pending far in the future (none due) plus 100 due each frame.
void BM_LoopTenThousandPendingInvocations(benchmark::State& state) {
    Engine engine;
    std::vector<Waiter*> ws;
    for (int i = 0; i < 100; ++i) ws.push_back(GameObject::Create("w")->AddComponent<Waiter>());
    for (int i = 0; i < 10000; ++i) ws[size_t(i) % ws.size()]->Invoke(&Waiter::Fire, 1e6f + float(i));
    for (int i = 0; i < 100; ++i) ws[size_t(i)]->InvokeRepeating(&Waiter::Fire, 0.0f, 0.02f);
    engine.Step(0.02f);
    for (auto _ : state) engine.Step(0.02f);
    state.counters["pending"] = double(engine.pendingInvocationCount());
}
BENCHMARK(BM_LoopTenThousandPendingInvocations)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
