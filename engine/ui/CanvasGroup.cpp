/*
 * Combines the enabled groups from an object up through its parents: alphas of 0.5 and 0.5 make
 * 0.25, and a single false switches a flag off.
 */
#include "engine/ui/CanvasGroup.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"

namespace nh {

CanvasGroup::Effect CanvasGroup::Of(const GameObject* go) {
    Effect e;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            e.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            e.interactable &= g->interactable;
            e.blocksRaycasts &= g->blocksRaycasts;
            stop |= g->ignoreParentGroups;
        }
        // Tested after the inner loop, so the other groups on the stopping object still count.
        if (stop) break;
    }
    return e;
}

}  // namespace nh
