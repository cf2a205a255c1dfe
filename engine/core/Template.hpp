#pragma once
#include <functional>
#include <string>

#include "engine/math/Quaternion.hpp"

namespace nh {

class GameObject;
class Transform;

// A named builder of an object hierarchy; Instantiate builds a fresh copy.
// Templates must outlive the objects built from them (keep them static).
class Template {
public:
    using Builder = std::function<void(GameObject& root)>;
    Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& name() const { return name_; }
    void Build(GameObject& root) const {
        if (build_) build_(root);
    }

private:
    std::string name_;
    Builder build_;
};

// Builds `t` at a world pose, optionally under `parent`; Awake runs after the whole copy is built.
GameObject* Instantiate(const Template& t, const Vector3& position = {}, const Quaternion& rotation = {},
                        Transform* parent = nullptr);
// Copies an object built from a template (logs and returns null for others).
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original);

}  // namespace nh
