/*
 * Start caches the renderer that Update uses each frame; without one it warns once and Update does
 * nothing.
 */
#include "game/effects/UvScroll.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace nh {

void UvScroll::Start() {
    rend = GetComponent<MeshRenderer>();
    if (!rend) Log::Warning("UvScroll on ", gameObject()->name, " has no mesh renderer to scroll");
}

void UvScroll::Update() {
    if (!rend) return;
    if (Material* m = rend->material()) {
        const float t = Time::time;
        // At speed 0.5 and t = 3 the offset is -1.5.
        m->SetTextureOffset("_MainTex", {-t * scrollSpeed_u, -t * scrollSpeed_v});
    }
}

}  // namespace nh
