/*
 * Links the seat to HeliController: Drive ignores the car controls and passes on only whether the
 * player is in control. Without a controller, getting out is allowed.
 */
#include "game/vehicles/HeliVehicle.hpp"

#include "engine/core/GameObject.hpp"
#include "game/vehicles/HeliController.hpp"

namespace nh {

HeliController* HeliVehicle::Heli() const { return GetComponent<HeliController>(); }

bool HeliVehicle::ExitAllowed() const {
    HeliController* h = Heli();
    return !h || h->grounded();
}

void HeliVehicle::Drive(const Controls&, bool, float) {
    if (HeliController* h = Heli())
        h->EnableControls = playerControlled();
}

}  // namespace nh
