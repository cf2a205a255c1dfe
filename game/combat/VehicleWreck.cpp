/*
 * Takes seated drivers off a vehicle, tells the traffic it is gone and resolves a hit part to the
 * vehicle that owns it.
 */
#include "game/combat/VehicleWreck.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh::VehicleWreck {

void UnseatDriver(GameObject* vehicle) {
    if (!vehicle) return;
    for (VehicleController* v : vehicle->GetComponentsInChildren<VehicleController>(true)) {
        GameObject* driver = v->seatedDriver();
        if (!driver) continue;
        auto* seat = driver->GetComponent<VehicleDriver>();
        // GetOut may fail or the seat component may be missing; the driver is then unparented, but
        // only if it still hangs below the vehicle.
        if (seat && seat->GetOut()) continue;
        if (driver->transform()->IsChildOf(vehicle->transform())) driver->transform()->SetParent(nullptr, true);
    }
}

void ForgetTraffic(GameObject* vehicle) {
    if (vehicle && TrafficManager::instance) TrafficManager::instance->OnVehicleDestroyed(vehicle);
}

GameObject* VehicleOf(GameObject* hit) {
    if (!hit) return nullptr;
    // The controller wins over a rigid body even when the body is nearer to the hit part.
    if (auto* v = hit->GetComponentInParent<VehicleController>()) return v->gameObject();
    if (auto* rb = hit->GetComponentInParent<Rigidbody>()) return rb->gameObject();
    return hit->transform()->root()->gameObject();
}

}  // namespace nh::VehicleWreck
