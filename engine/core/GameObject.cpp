/*
 * Builds scene objects and keeps their active flag, scene and component list in step with the
 * transform tree. Create and Attach hand new objects and components to the engine. SetActive and a
 * change of parent both end in UpdateActiveInHierarchy, which caches the effective flag that
 * SendMessage and the lookups read.
 */
#include "engine/core/GameObject.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace nh {

GameObject::GameObject() = default;

GameObject::~GameObject() {
    // Components go before the transform: their destructors may still read it.
    while (components_.size() > 1) components_.pop_back();
    // Just the transform is left by now, because Create put it first in the list.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::Get();
    GameObject* go = e.NewObject();
    go->name = std::move(name);
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = go;
    go->transform_ = t.get();
    // Pushed directly rather than through Attach, so the transform takes the first place that the
    // destructor counts on.
    go->components_.push_back(std::move(t));
    go->scene_ = e.sceneManager().activeScene();
    if (parent) go->transform_->SetParent(parent, false);
    return go;
}

// The owner pointer and the list entry are set before the engine hears of the component, so code
// run by its activation can already reach its object and siblings. On an inactive object it is
// registered but not activated here.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    Engine& e = Engine::Get();
    e.RegisterComponent(raw);
    if (activeInHierarchy_ && !destroyed_) e.ActivateComponent(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent.
    Transform* p = transform_->parent();
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

// An unchanged result ends the walk, since children depend on this flag alone. A child with
// activeSelf_ false under a parent switched on gives false && true = false, so its whole subtree
// is left alone.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine::Get().OnHierarchyActivation(this, now);
    // Children may be reparented by callbacks: walk a copy.
    auto kids = transform_->children();
    // A callback may have moved the child or toggled this object again, so the parent is checked
    // afresh and the current flag is passed, not `now`.
    for (Transform* c : kids)
        if (c->parent() == transform_) c->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::OnParentChanged() {
    Transform* p = transform_->parent();
    if (p) SetSceneRecursive(p->gameObject()->scene_);
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (Transform* c : transform_->children()) c->gameObject()->SetSceneRecursive(s);
}

bool GameObject::SendMessage(std::string_view message, const MessageArg& arg, bool requireReceiver) {
    if (!activeInHierarchy_ || destroyed_) return false;
    bool handled = false;
    // By index, with the size read each time: a handler may add a component, and the growing
    // vector would invalidate iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        auto* b = components_[i]->AsBehaviour();
        if (b && !b->destroyed() && b->ReceiveMessage(message, arg)) handled = true;
    }
    if (!handled && requireReceiver)
        Log::Warning("SendMessage ", message, " on '", name, "' has no receiver");
    return handled;
}

GameObject* GameObject::Find(std::string_view n) {
    GameObject* found = nullptr;
    Engine::Get().ForEachObject([&](GameObject* go) {
        // ForEachObject can't stop early, so the test on `found` keeps the first match.
        if (!found && go->activeInHierarchy_ && go->name == n) found = go;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    GameObject* found = nullptr;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (!found && go->activeInHierarchy_ && go->tag == t) found = go;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (go->activeInHierarchy_ && go->tag == t) out.push_back(go);
    });
    return out;
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name : empty;
}

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag : untagged;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->tag == t; }

}  // namespace nh
