/*
 * Steps registered animators and then animations through Tick, in registration order, once per
 * OnAnimate call. Event handlers sent from those ticks may register or unregister others, so
 * removal during a step only nulls the slot and the step's end compacts both lists. The lists hold
 * raw pointers that are not owned, so an object must unregister before it dies.
 */
#include "engine/anim/AnimationSystem.hpp"

#include <algorithm>

#include "engine/anim/Animation.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"

namespace nh {

AnimationSystem* AnimationSystem::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<AnimationSystem>() : nullptr;
}

template <class T>
void AnimationSystem::Remove(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return;
    // Keep indices stable while a step walks the list; compact afterwards.
    if (iterating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        list.erase(it);
    }
}

void AnimationSystem::Register(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end())
        animators_.push_back(a);
}
void AnimationSystem::Unregister(Animator* a) { Remove(animators_, a); }
void AnimationSystem::Register(Animation* a) {
    if (std::find(animations_.begin(), animations_.end(), a) == animations_.end())
        animations_.push_back(a);
}
void AnimationSystem::Unregister(Animation* a) { Remove(animations_, a); }

void AnimationSystem::OnAnimate(float dt) {
    ++iterating_;
    // Index loops: an event handler may enable (append) or disable (null out) others.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i])
            a->Tick(dt);
    for (size_t i = 0; i < animations_.size(); ++i)
        if (Animation* a = animations_[i])
            a->Tick(dt);
    --iterating_;
    // The count handles nesting: if a handler steps the system again, the inner pass leaves the
    // holes for the outermost one to compact.
    if (!iterating_ && holes_) {
        std::erase(animators_, nullptr);
        std::erase(animations_, nullptr);
        holes_ = false;
    }
}

}  // namespace nh
