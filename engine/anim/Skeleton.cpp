#include "engine/anim/Skeleton.hpp"

#include "engine/core/GameObject.hpp"

namespace nh {

namespace {
Transform* FindDescendant(Transform* t, std::string_view name) {
    for (Transform* c : t->children()) {
        if (c->gameObject() && c->gameObject()->name == name)
            return c;
        if (Transform* f = FindDescendant(c, name))
            return f;
    }
    return nullptr;
}
}  // namespace

Transform* Skeleton::FindBone(Transform* root, std::string_view name) {
    if (!root)
        return nullptr;
    if (name.empty())
        return root;
    if (name.find('/') != std::string_view::npos)
        return root->Find(name);
    return FindDescendant(root, name);
}

void Skeleton::Bind(Transform* root, const std::vector<std::string>& names) {
    bones_.clear();
    bones_.reserve(names.size());
    for (auto& n : names) {
        Bone b;
        b.name = n;
        if (Transform* t = FindBone(root, n)) {
            b.transform = t;
            b.restRotation = t->localRotation();
            b.restPosition = t->localPosition();
            b.restScale = t->localScale();
        }
        bones_.push_back(std::move(b));
    }
}

int Skeleton::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name)
            return int(i);
    return -1;
}

}  // namespace nh
