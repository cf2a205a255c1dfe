/*
 * Recycles template-built objects: Release deactivates a copy and stacks it under its template,
 * and Spawn takes the latest one back or builds a new one. copies_ records what the pool made, and
 * resting_ holds what is ready for reuse.
 */
#include "engine/core/TemplatePool.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Template.hpp"

namespace nh {

TemplatePool& TemplatePool::Get() { return Engine::Get().System<TemplatePool>(); }

TemplatePool* TemplatePool::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<TemplatePool>() : nullptr;
}

GameObject* TemplatePool::Spawn(const Template& t, const Vector3& position, const Quaternion& rotation) {
    auto it = resting_.find(&t);
    while (it != resting_.end() && !it->second.empty()) {
        Resting r = it->second.back();
        it->second.pop_back();
        GameObject* go = r.go.get();
        if (!go || go->destroyed()) {
            // The reference may be null by now, so the ID stored beside it is what finds the
            // record.
            copies_.erase(r.serial);  // gone with its scene
            continue;
        }
        Copy& copy = copies_[r.serial];
        // Cleared before activation, so a callback that releases the copy at once is not refused
        // as already resting.
        copy.resting = false;
        // Posed while still inactive, so callbacks run by the activation see the new place.
        go->transform()->SetPositionAndRotation(position, rotation);
        go->SetActive(true);
        for (size_t i = 0; i < copy.behaviours.size(); ++i) {
            // An OnReuse call may destroy the copy, and the remaining behaviours are then skipped.
            if (go->destroyed()) break;
            if (Behaviour* b = copy.behaviours[i].get(); b && !b->destroyed()) b->OnReuse();
        }
        return go;
    }
    // Marked before the build ends, so its behaviours' Awake already sees a pooled copy.
    Engine& e = Engine::Get();
    e.BeginBuild();
    GameObject* go = Instantiate(t, position, rotation);
    Copy& copy = copies_[go->GetInstanceID()];
    copy.source = &t;
    for (Behaviour* b : go->GetComponentsInChildren<Behaviour>(true)) copy.behaviours.emplace_back(b);
    e.EndBuild();
    return go;
}

GameObject* TemplatePool::Spawn(const GameObject* original, const Vector3& position, const Quaternion& rotation) {
    if (!original || !original->sourceTemplate()) {
        Log::Error("TemplatePool: '", original ? original->name : "?", "' was not built from a template");
        return nullptr;
    }
    GameObject* go = Spawn(*original->sourceTemplate(), position, rotation);
    // A reused copy may still have the scale of an earlier spawn, so it is set on each call.
    go->transform()->SetLocalScale(original->transform()->localScale());
    return go;
}

bool TemplatePool::Release(GameObject* go) {
    if (!go || go->destroyed()) return false;
    auto it = copies_.find(go->GetInstanceID());
    if (it == copies_.end() || it->second.resting) return false;
    // Set before deactivation, so a Release made from a callback returns false and the copy is not
    // stacked twice.
    it->second.resting = true;
    go->SetActive(false);
    resting_[it->second.source].push_back({go, it->first});
    return true;
}

bool TemplatePool::Owns(const GameObject* go) const { return go && copies_.count(go->GetInstanceID()) > 0; }

int TemplatePool::restingCount(const Template& t) const {
    auto it = resting_.find(&t);
    if (it == resting_.end()) return 0;
    int n = 0;
    // Objects destroyed while resting stay listed until Spawn pops them, so they are left out:
    // three entries with one gone count as 2.
    for (const Resting& r : it->second)
        if (r.go) ++n;
    return n;
}

}  // namespace nh
