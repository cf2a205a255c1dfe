/*
 * Builds object hierarchies from templates and copies existing objects by running their template
 * again. The copying overloads all end in the first one, which brackets the work with BeginBuild
 * and EndBuild.
 */
#include "engine/core/Template.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace nh {

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    Engine& e = Engine::Get();
    e.BeginBuild();
    GameObject* go = GameObject::Create(t.name(), parent);
    // Recorded so that the new object can itself be copied later.
    go->template_ = &t;
    go->transform()->SetPositionAndRotation(position, rotation);
    t.Build(*go);
    e.EndBuild();
    return go;
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is missing");
        return nullptr;
    }
    if (!original->sourceTemplate()) {
        Log::Error("Instantiate: '", original->name, "' was not built from a template and cannot be copied");
        return nullptr;
    }
    GameObject* go = Instantiate(*original->sourceTemplate(), position, rotation, parent);
    // The template decides everything else, so changes made to the original since it was built do
    // not carry over; the root's scale is the exception.
    go->transform()->SetLocalScale(original->transform()->localScale());
    return go;
}

GameObject* Instantiate(const GameObject* original) {
    // Passes null on so that the other overload logs it, before the pose is read.
    if (!original) return Instantiate(original, {}, {});
    return Instantiate(original, original->transform()->position(), original->transform()->rotation());
}

}  // namespace nh
