/*
 * Slides the texture of the renderer's material by 0.05 a second, one full repeat in 20 seconds.
 */
#include "game/vehicles/WaterMover.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace nh {

void WaterMover::Awake() {
    if (auto* r = GetComponent<MeshRenderer>()) Mat = r->material();
}

void WaterMover::Update() {
    if (!Mat) return;
    x += Time::deltaTime * 0.05f;
    Mat->SetTextureOffset("_MainTex", {x, y});
}

}  // namespace nh
