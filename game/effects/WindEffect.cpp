/*
 * Start caches the renderer whose texture Update offsets; with none, a single warning is logged
 * and Update returns early.
 */
#include "game/effects/WindEffect.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace nh {

void WindEffect::Start() {
    rend = GetComponent<MeshRenderer>();
    if (!rend) Log::Warning("WindEffect on ", gameObject()->name, " has no mesh renderer to scroll");
}

void WindEffect::Update() {
    if (!rend) return;
    // At speed 0.5 and t = 3, v is 1.5.
    if (Material* m = rend->material()) m->SetTextureOffset("_MainTex", {0, Time::time * scrollSpeed});
}

}  // namespace nh
