#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Quaternion.hpp"

namespace nh {

class Behaviour;
class GameObject;
class Template;

// Copies of template-built objects kept for reuse. A one-shot effect made hundreds of times a
// second then costs a pose and an activation instead of a build and a teardown. A copy made by
// Spawn comes back through Release: it rests inactive until the next Spawn of its template,
// which puts it in place, activates it and calls OnReuse on its behaviours so that each starts
// over as a fresh copy would.
class TemplatePool final : public EngineSystem {
public:
    // The pool of the running engine (made on first use), or null from Find when there is none.
    static TemplatePool& Get();
    static TemplatePool* Find();

    // A copy of `t` at a world pose: a resting one when there is one, else a new build.
    GameObject* Spawn(const Template& t, const Vector3& position, const Quaternion& rotation);
    // As Instantiate(original, ...) does: a copy of the template `original` was built from, at
    // its scale. Null (and logged) for an object with no template.
    GameObject* Spawn(const GameObject* original, const Vector3& position, const Quaternion& rotation);
    // Puts a copy made by Spawn to rest. False, and nothing done, for any other object, one
    // already resting or one being destroyed.
    bool Release(GameObject* go);
    // Whether `go` is a copy made by Spawn (in play or resting).
    bool Owns(const GameObject* go) const;
    // Copies of `t` resting now.
    int restingCount(const Template& t) const;

private:
    struct Copy {
        const Template* source = nullptr;
        bool resting = false;
        // Its behaviours, found once when it was built: they are the ones told of each reuse.
        std::vector<Ref<Behaviour>> behaviours;
    };
    struct Resting {
        Ref<GameObject> go;
        uint64_t serial = 0;
    };
    std::unordered_map<uint64_t, Copy> copies_;  // by instance ID, never reused
    std::unordered_map<const Template*, std::vector<Resting>> resting_;
};

}  // namespace nh
