/*
 * Turns the blades each physics step and reacts to blade strikes. Trigger entries that pass
 * Strikes are listed and start a spin force; Step hands that force to the HeliController on the
 * root object and bleeds its engine until the list is empty again.
 */
#include "game/vehicles/HeliPropeller.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "game/GameLayers.hpp"
#include "game/vehicles/HeliController.hpp"

namespace nh {

void HeliPropeller::Awake() { _heli = transform()->root()->gameObject(); }

HeliController* HeliPropeller::Controller() const {
    GameObject* h = _heli.get();
    return h ? h->GetComponent<HeliController>() : nullptr;
}

void HeliPropeller::FixedUpdate() { Step(Time::fixedDeltaTime); }

void HeliPropeller::Step(float dt) {
    HeliController* heli = Controller();
    // The kick fades at 6 per second, so a strike of 3 lasts about half a second, even if the
    // blades still touch.
    if (_hitForce > 0) {
        if (heli)
            heli->RotateAround(_hitForce);
        _hitForce -= 6 * dt;
    }
    // The bleed stops at 75 % of the maximum, so a strike alone does not take the engine below the
    // take-off threshold.
    if (_hit && heli && heli->CurEngineForce > 0.75f * heli->MaxEngineForce)
        heli->CurEngineForce -= dt * 0.6f * heli->MaxEngineForce;
    if (GameObject* blades = HeliBlades.get()) {
        const float a = _heliEngineForceValue * bladeRoationSpeed * dt;
        if (RotorType == Type::MainRotor)
            blades->transform()->Rotate(0, a, 0);
        else
            blades->transform()->Rotate(a, 0, 0);
    }
}

bool HeliPropeller::Strikes(const Collider* other) const {
    if (!other || other->isTrigger)
        return false;
    GameObject* heli = _heli.get();
    // Its own hull, the pilot and people walking up to it are not a strike.
    if (heli && other->transform()->IsChildOf(heli->transform()))
        return false;
    if (other->gameObject()->layer == GameLayers::Player)
        return false;
    // Tested only on entry: something already inside the trigger at take-off does not count until
    // it enters again.
    HeliController* c = Controller();
    return c && c->airborne();
}

void HeliPropeller::OnTriggerEnter(Collider* other) {
    if (!Strikes(other))
        return;
    // Several colliders can touch at once, and the strike must last until the last one is gone.
    _touching.push_back(other);
    _hit = true;
    _hitForce = strikeSpin;
}

void HeliPropeller::OnTriggerExit(Collider* other) {
    auto it = std::find_if(_touching.begin(), _touching.end(),
                           [other](const Ref<Collider>& c) { return c.get() == other; });
    if (it != _touching.end())
        _touching.erase(it);
    // Entries whose collider was destroyed are dropped as well, or they would hold the strike on
    // for good.
    std::erase_if(_touching, [](const Ref<Collider>& c) { return !c; });
    if (_touching.empty())
        _hit = false;
}

}  // namespace nh
