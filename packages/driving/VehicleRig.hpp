#pragma once
#include "packages/driving/CarTuning.hpp"

namespace nh {

class BikeController;
class CarController;
class GameObject;

// Builds the physical side of a vehicle on an object: body collider, rigid body, wheels,
// seat, door, entry trigger and exit points, with the controller. Models are added by
// the caller (wheel models go in the controller's visual references). The object's origin
// is on the ground under the middle of the vehicle, facing +z.
class VehicleRig {
public:
    // Names of the children made here.
    static constexpr const char* Seat = "Seat";
    static constexpr const char* Door = "Door";
    static constexpr const char* EntryTrigger = "EntryTrigger";

    static CarController* BuildCar(GameObject& root, const CarTuning& tuning = CarTuning::Saloon());
    // Parts of the bike below `leanPivot`: the seat; callers put the model there too.
    static BikeController* BuildBike(GameObject& root);
};

}  // namespace nh
