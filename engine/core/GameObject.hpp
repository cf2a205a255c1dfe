#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/MessageArg.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"

namespace nh {

class Scene;
class Template;

// A scene object: name, tag, layer, active flag, components and one Transform.
// Created with GameObject::Create; owned by the engine; removed by Destroy.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active object at the origin, in the active scene (or under `parent`).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0 to 31

    Transform* transform() const { return transform_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Constructs T; Awake and OnEnable follow at once when the object is active
    // (or when the current build finishes).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            static_cast<Behaviour*>(raw)->callbackMask_ = CallbackMask<T>();
        }
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the handlers for `message` on every behaviour of this object.
    // Returns false (and logs when required) if none handles it.
    bool SendMessage(std::string_view message, const MessageArg& arg = {}, bool requireReceiver = false);

    // First active object with this name / tag in the loaded scenes.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    Scene* scene() const { return scene_; }
    // The template this object was built from, if any (Instantiate can copy it).
    const Template* sourceTemplate() const { return template_; }
    bool destroyed() const { return destroyed_; }

private:
    friend class Engine;
    friend class Transform;
    friend class SceneManager;
    friend GameObject* Instantiate(const Template&, const Vector3&, const Quaternion&, Transform*);
    GameObject();

    template <class T>
    static uint8_t CallbackMask() {
        uint8_t m = 0;
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= 1;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= 2;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= 4;
        if (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) m |= 8;
        return m;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_->children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* s);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    Scene* scene_ = nullptr;
    const Template* template_ = nullptr;
    size_t engineIndex_ = 0;  // slot in the engine's object list
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace nh
