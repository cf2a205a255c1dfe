#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

class GameObject;

// Fades and locks a whole subtree of UI: the alpha multiplies every graphic beneath, and a
// group that is not interactable (or does not block raycasts) switches that off for all of it.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Groups above this one no longer count.
    bool ignoreParentGroups = false;
    // The mouse passes through the whole group; fingers still press it (touch controls kept
    // under the fingers while hidden for a keyboard player).
    bool fingersOnly = false;

    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What the enabled groups on `go` and above it add up to.
    static Effect Of(const GameObject* go);
};

}  // namespace nh
