#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Turns the player's contacts into game events, on the character and on the vehicle it
// drives: nearby civilians wake while they are inside its triggers, cash is picked up,
// deadly water kills, the mission places are reached; and a fast car or bike runs over
// runners and soldiers.
class TagDetector : public Behaviour {
public:
    // Cash paid for one "CashPick" pick-up.
    int deadCashAmt = 50;

    ~TagDetector() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    // The speed (km/h) of the car, else the bike, on this object; false when it has neither.
    bool VehicleSpeed(float& speed, bool& isCar) const;
};

}  // namespace nh
