/*
 * Spawns cartridges at a fixed pace while the fire button is held. Update starts a routine, and
 * that routine holds beingHandled up until its wait is over, so only one runs at a time.
 */
#include "game/player/FP_Shooting.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"

namespace nh {

FP_Shooting::~FP_Shooting() = default;

void FP_Shooting::Update() {
    // "Fire1": the primary mouse button by default, so a remap reaches it.
    if (Input::GetButton("Fire1") && !beingHandled)
        StartRoutine(Spawn());
}

Routine FP_Shooting::Spawn() {
    beingHandled = true;
    GameObject* at = SpawnPositionCar.get();
    if (at && Cardridge) {
        Transform* t = at->transform();
        Instantiate(*Cardridge, t->position() + t->right(), t->rotation());
    } else {
        // An unset reference still goes through the wait below, so the pace is the same with
        // nothing spawned.
        Log::WarningOnce("FP_Shooting.spawn", "FP_Shooting on '", gameObject()->name,
                         "' has no SpawnPositionCar or Cardridge");
    }
    co_await WaitForSeconds(ShootingSlowness);
    beingHandled = false;
}

}  // namespace nh
