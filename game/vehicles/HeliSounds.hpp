#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

// The engine sound of a helicopter, on a child of its root: volume follows the engine force
// (0..1 of its maximum) and the pitch sits 0.1 above it.
class HeliSounds : public Behaviour {
public:
    float engineFactor() const { return _heliEngineForceValue; }

    void Awake() override;
    void Update() override;

private:
    float _heliEngineForceValue = 0;
    Ref<GameObject> _heli;
};

}  // namespace nh
