/*
 * Keeps the layer of the last collider to enter or leave, so the value does not tell who is still
 * inside.
 */
#include "game/vehicles/Heli.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"

namespace nh {

void Heli::OnTriggerEnter(Collider* other) {
    if (other)
        lastLayer_ = other->gameObject()->layer;
}

void Heli::OnTriggerExit(Collider* other) {
    if (other)
        lastLayer_ = other->gameObject()->layer;
}

}  // namespace nh
