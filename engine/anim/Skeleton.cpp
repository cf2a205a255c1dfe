/*
 * Resolves bone names to transforms under a root and records each one's local pose as its rest
 * pose. Bind gathers the plain names and finds them in a single walk, leaves the empty name and
 * paths to FindBone, then builds the bones in the order of the names given.
 */
#include "engine/anim/Skeleton.hpp"

#include <unordered_map>

#include "engine/core/GameObject.hpp"

namespace nh {

namespace {
// Tests a child before its own descendants, and those before the next sibling. The starting
// transform itself is not tested.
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
    // Plain names are found in one walk of the tree, each at its first match in depth-first
    // order as FindBone finds it: a search per name costs a walk of the figure per bone.
    std::unordered_map<std::string_view, Transform*> plain;
    if (root)
        for (auto& n : names)
            if (!n.empty() && n.find('/') == std::string::npos)
                plain.emplace(n, nullptr);
    size_t left = plain.size();
    std::vector<Transform*> stack;
    // Children are pushed in reverse so that the first is popped first, which keeps the walk in
    // FindDescendant's order.
    if (left > 0)
        stack.assign(root->children().rbegin(), root->children().rend());
    while (left > 0 && !stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // An entry already filled is skipped, so the first match stays and `left` drops once per
        // name.
        if (GameObject* go = t->gameObject())
            if (auto it = plain.find(go->name); it != plain.end() && !it->second) {
                it->second = t;
                --left;
            }
        const auto& kids = t->children();
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    for (auto& n : names) {
        Bone b;
        b.name = n;
        Transform* t = nullptr;
        // A plain name the walk missed is still in the map, with null, so it is not searched for
        // again.
        if (auto it = plain.find(n); it != plain.end())
            t = it->second;
        else
            t = FindBone(root, n);
        if (t) {
            b.transform = t;
            b.restRotation = t->localRotation();
            b.restPosition = t->localPosition();
            b.restScale = t->localScale();
        }
        bones_.push_back(std::move(b));
    }
}

// A name bound twice has two bones; this gives the first.
int Skeleton::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name)
            return int(i);
    return -1;
}

}  // namespace nh
