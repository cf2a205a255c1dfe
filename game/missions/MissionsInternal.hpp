#pragma once
// Helpers shared by the mission sources only; not part of the missions' public headers.
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh::missions {

// Scene references may be unset or already destroyed; either way there is nothing to show.
inline void SetShown(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace nh::missions
