#pragma once
#include "packages/driving/VehicleController.hpp"

namespace nh {

class HeliController;

// The helicopter as the driving package sees it: a seat the character gets into and out of
// like a car's. Whoever sits in it has the flight controls; an empty helicopter's controls
// are off, so its engine spools down. Nobody gets out in the air.
class HeliVehicle : public VehicleController {
public:
    bool ExitAllowed() const override;

protected:
    void Drive(const Controls& c, bool parked, float dt) override;

private:
    HeliController* Heli() const;
};

}  // namespace nh
