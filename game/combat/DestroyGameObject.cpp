#include "game/combat/DestroyGameObject.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "packages/driving/TrafficManager.hpp"

namespace nh {

void DestroyGameObject::Start() {
    // Seen or not is taken as each frame is drawn, from the first one on.
    if (MeshRenderer* body = myBody.get()) body->TrackVisibility();
    InvokeRepeating(&DestroyGameObject::CheckClear, kFirstCheck, kCheckPeriod);
}

void DestroyGameObject::CheckClear() {
    TrafficManager* tm = TrafficManager::instance;
    GameObject* player = tm ? tm->player.get() : nullptr;
    if (!player) return;
    GameObject* root = myRoot.get();
    MeshRenderer* body = myBody.get();
    if (!root || !body) {
        if (!warned_) Log::Warning("DestroyGameObject on ", gameObject()->name, ": set myRoot and myBody to clear it away");
        warned_ = true;
        return;
    }
    const float d = (transform()->position() - player->transform()->position()).magnitude();
    if (d <= clearDistance || body->isVisible()) return;
    Destroy(root);
    // Told with the object, the manager lowers its count only if it still counted it: its own
    // despawning may have taken the same one already.
    if (human) tm->OnPedestrianDestroyed(root);
    if (vehicle) tm->OnVehicleDestroyed(root);
}

}  // namespace nh
