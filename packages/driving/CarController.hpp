#pragma once
#include <vector>

#include "engine/core/Object.hpp"
#include "packages/driving/CarTuning.hpp"
#include "packages/driving/VehicleController.hpp"

namespace nh {

class WheelCollider;

// A four-wheeled car on the physics layer's ray-cast wheels: an engine torque curve through
// an automatic gearbox (the shift button holds a lower gear for pull), gradual steering that
// narrows with speed, service brakes from the opposite pedal, a hand-brake on the rear
// wheels, reverse, air drag, downforce and anti-roll bars.
class CarController : public VehicleController {
public:
    struct Wheel {
        Ref<WheelCollider> collider;
        // The wheel's model, placed at the wheel's pose every frame (may be null).
        Ref<Transform> visual;
        bool front = false;
        bool left = false;
    };

    CarTuning tuning;
    std::vector<Wheel> wheels;

    // Forward gear in use, from 1; 0 while parked or reversing.
    int gear() const { return reversing_ || parked_ ? 0 : gear_ + 1; }
    bool reversing() const { return reversing_; }
    // Engine revolutions per minute.
    float engineRpm() const { return engineRpm_; }

    // Mass, centre of mass, suspension and grip from `tuning`; runs at Start, and again when
    // the tuning changes at run time.
    void ApplyTuning();
    // Degrees of wheel lock at the present speed: narrower the faster it goes.
    float SteerLock() const;

    void Start() override;
    void Update() override;

protected:
    void Drive(const Controls& c, bool parked, float dt) override;

private:
    bool Driven(const Wheel& w) const;
    float RpmInGear(float wheelRpm, int gear) const;
    void AntiRoll(bool frontAxle);

    int gear_ = 0;
    bool reversing_ = false;
    bool parked_ = true;
    float engineRpm_ = 0;
};

}  // namespace nh
