#pragma once
#include <string>

#include "engine/core/Object.hpp"

namespace nh {

class Behaviour;
class GameObject;
class Transform;

// Something attached to a game object. The engine sets `gameObject` before Awake.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    bool destroyed() const { return destroyed_; }

    // This component as a Behaviour, or null: the engine asks on every activation, and a
    // dynamic_cast down a deep hierarchy costs more than the rest of the step.
    inline Behaviour* AsBehaviour();

    Component() = default;

protected:
    explicit Component(bool behaviour) : isBehaviour_(behaviour) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool destroyed_ = false;  // Destroy was called; removed at the end of the frame
    bool isBehaviour_ = false;
};

}  // namespace nh
