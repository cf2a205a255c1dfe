#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class Collider;
class HeliController;

// Spins a rotor's blades, and carries the blade-strike reaction: when solid scenery enters
// the rotor's trigger while the engine runs, the helicopter is kicked into a spin that
// dies away and the engine is bled for as long as the blades touch.
class HeliPropeller : public Behaviour {
public:
    enum class Type { MainRotor = 0, TailRotor = 1 };

    Type RotorType = Type::MainRotor;
    Ref<GameObject> HeliBlades;
    // Blade turning rate at full factor, degrees per second.
    float bladeRoationSpeed = 600;
    // Factor on the blade turning rate; it does not follow the engine.
    float _heliEngineForceValue = 0.5f;
    // The spin a strike starts (decays by 6 per second).
    float strikeSpin = 3;

    bool hit() const { return _hit; }
    float hitForce() const { return _hitForce; }

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    // One physics step of `dt` seconds, for the tests.
    void Step(float dt);

private:
    HeliController* Controller() const;
    bool Strikes(const Collider* other) const;

    float _hitForce = 0;
    bool _hit = false;
    std::vector<Ref<Collider>> _touching;
    Ref<GameObject> _heli;
};

}  // namespace nh
