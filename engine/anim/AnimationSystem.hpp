#pragma once
#include <vector>

#include "engine/core/EngineSystem.hpp"

namespace nh {

class Animator;
class Animation;

// Steps every enabled Animator and Animation once a frame, after Update,
// invocations and routines and before LateUpdate.
class AnimationSystem : public EngineSystem {
public:
    // Null when no engine runs (or the system is gone at shutdown).
    static AnimationSystem* Find();

    void Register(Animator* a);
    void Unregister(Animator* a);
    void Register(Animation* a);
    void Unregister(Animation* a);

    void OnAnimate(float dt) override;

private:
    template <class T>
    void Remove(std::vector<T*>& list, T* item);
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    int iterating_ = 0;
    bool holes_ = false;
};

}  // namespace nh
