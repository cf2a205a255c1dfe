/*
 * Keeps the layer of the last collider to enter, -1 until the first, and logs it when it is 22.
 */
#include "game/vehicles/HeliLand.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"

namespace nh {

void HeliLand::OnTriggerEnter(Collider* other) {
    if (!other)
        return;
    lastLayer_ = other->gameObject()->layer;
    if (lastLayer_ == 22)
        Log::Info(lastLayer_);
}

}  // namespace nh
