#include "game/combat/Blast.hpp"

#include "engine/core/Engine.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "game/combat/VehicleWreck.hpp"
#include "packages/driving/CarParts.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/VehicleController.hpp"

namespace nh {

namespace {

template <class T>
void Strip(GameObject* hit) {
    if (T* c = hit->GetComponentInParent<T>()) Destroy(c);
}

}  // namespace

Blast::~Blast() = default;

void Blast::GetDamage(float damageAmt, GameObject* hit) {
    if (wrecked_) return;
    health -= damageAmt;
    if (health > 0) return;
    wrecked_ = true;
    if (!hit) hit = gameObject();
    GameObject* vehicle = VehicleWreck::VehicleOf(hit);
    VehicleWreck::UnseatDriver(vehicle);
    // Nothing drives, simulates, lights or tidies the wreck for the rest of the frame.
    Strip<VehicleController>(hit);
    Strip<TrafficDriver>(hit);
    Strip<Rigidbody>(hit);
    Strip<CarParts>(hit);
    Strip<DestroyGameObject>(hit);
    VehicleWreck::ForgetTraffic(vehicle);
    if (explosion) Instantiate(*explosion, transform()->position(), transform()->rotation());
    Destroy(gameObject());
    // The vehicle, not the top-level root: a vehicle placed under a mission's object must not
    // take the mission with it.
    Destroy(vehicle);
}

}  // namespace nh
