/*
 * Each frame reads the engine force from the HeliController on the parent object and sets the
 * AudioSource beside this component.
 */
#include "game/vehicles/HeliSounds.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "game/vehicles/HeliController.hpp"

namespace nh {

void HeliSounds::Awake() {
    if (Transform* p = transform()->parent())
        _heli = p->gameObject();
}

void HeliSounds::Update() {
    GameObject* heli = _heli.get();
    HeliController* c = heli ? heli->GetComponent<HeliController>() : nullptr;
    if (!c)
        return;
    _heliEngineForceValue = Mathf::Clamp01(c->CurEngineForce / c->MaxEngineForce);
    // At 12000 of 24000 the volume is 0.5 and the pitch 0.6; a stopped engine is silent.
    if (auto* audio = GetComponent<AudioSource>()) {
        audio->volume = _heliEngineForceValue;
        audio->pitch = _heliEngineForceValue + 0.1f;
    }
}

}  // namespace nh
