#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"

namespace nh {

// The transforms an animation drives, found by name under a root, with the
// local pose each had when bound (the rest pose).
class Skeleton {
public:
    struct Bone {
        std::string name;
        Ref<Transform> transform;
        Quaternion restRotation;
        Vector3 restPosition;
        Vector3 restScale{1, 1, 1};
    };

    // "" is the root itself, "a/b" a path from it, anything else the first
    // descendant (depth first, inactive ones too) with that object name.
    static Transform* FindBone(Transform* root, std::string_view name);

    // Finds each name under `root`; names not found stay as bones without a transform.
    void Bind(Transform* root, const std::vector<std::string>& names);
    void Clear() { bones_.clear(); }
    // -1 when the name was not bound.
    int IndexOf(std::string_view name) const;
    const std::vector<Bone>& bones() const { return bones_; }
    size_t size() const { return bones_.size(); }

private:
    std::vector<Bone> bones_;
};

}  // namespace nh
