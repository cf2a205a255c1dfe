/*
 * Keeps a light registered with the render system while enabled; the destructor unregisters too,
 * tolerating an engine that is already gone.
 */
#include "engine/render/Light.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {

Light::~Light() {
    if (Engine* e = Engine::TryGet())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Unregister(this);
}
void Light::OnEnable() { Engine::Get().System<RenderSystem>().Register(this); }
void Light::OnDisable() {
    if (auto* rs = Engine::Get().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace nh
