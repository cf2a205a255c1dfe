/*
 * Hashes the running world as a list of named parts, so that two runs can be compared and the part
 * that differs can be named. WorldStateHashParts walks the engine's objects once, feeding separate
 * hashes for objects, bodies and agents, then hashes the progress store and runs each source added
 * through AddSource. WorldStateHash folds those results into one value.
 */
#include "engine/app/StateHash.hpp"

#include <cstdio>

#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace nh {

namespace {
// A function-local static is built on first use, so sources can be added even during static
// initialisation.
std::vector<std::pair<std::string, StateHash::Source>>& Sources() {
    static std::vector<std::pair<std::string, StateHash::Source>> s;
    return s;
}
}  // namespace

// Adding a name again replaces its source in place, which keeps the order of the parts.
void StateHash::AddSource(std::string name, Source source) {
    for (auto& [n, s] : Sources())
        if (n == name) {
            s = std::move(source);
            return;
        }
    Sources().emplace_back(std::move(name), std::move(source));
}

void StateHash::ClearSources() { Sources().clear(); }

std::vector<std::pair<std::string, uint64_t>> WorldStateHashParts() {
    std::vector<std::pair<std::string, uint64_t>> parts;
    Engine* engine = Engine::TryGet();
    StateHash objects, bodies, agents, store;
    if (engine) {
        engine->ForEachObject([&](GameObject* go) {
            objects.Add(go->activeInHierarchy());
            // An inactive object counts only through its flag; its pose and components are left
            // out.
            if (!go->activeInHierarchy())
                return;
            Transform* t = go->transform();
            objects.Add(t->position());
            objects.Add(t->rotation());
            for (auto& c : go->components()) {
                if (c->destroyed())
                    continue;
                if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) {
                    bodies.Add(rb->position());
                    bodies.Add(rb->rotation());
                    bodies.Add(rb->velocity());
                    bodies.Add(rb->angularVelocity());
                    bodies.Add(rb->IsSleeping());
                } else if (auto* a = dynamic_cast<NavMeshAgent*>(c.get())) {
                    agents.Add(a->transform()->position());
                    agents.Add(a->velocity());
                    agents.Add(a->destination());
                    agents.Add(a->hasPath());
                    agents.Add(a->isStopped);
                }
            }
        });
        objects.Add(engine->objectCount());
    }
    if (PlayerPrefs::IsOpen())
        PlayerPrefs::Store().ForEach([&](std::string_view k, int v) {
            store.AddBytes(k.data(), k.size());
            store.Add(v);
        });
    // These four are listed even with no engine or an unopened store, so added sources start at
    // index 4.
    parts.emplace_back("objects", objects.value());
    parts.emplace_back("bodies", bodies.value());
    parts.emplace_back("agents", agents.value());
    parts.emplace_back("store", store.value());
    for (auto& [name, source] : Sources()) {
        StateHash h;
        source(h);
        parts.emplace_back(name, h.value());
    }
    return parts;
}

uint64_t WorldStateHash() {
    StateHash all;
    for (auto& [name, h] : WorldStateHashParts()) all.Add(h);
    return all.value();
}

std::string FormatStateHash(uint64_t hash) {
    // Two characters of prefix, 16 digits and the terminator need 19 bytes. A hash of 255 gives
    // 0x00000000000000ff.
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace nh
