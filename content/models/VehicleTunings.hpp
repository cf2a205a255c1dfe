#pragma once
#include <vector>

#include "packages/driving/CarTuning.hpp"

namespace nh {

// The game's own kinds of car, beside the driving package's saloon, sports car and van.
struct VehicleTunings {
    static CarTuning PoliceCar();
    // Also under the gun truck.
    static CarTuning Humvee();
    // Every one above, in that order.
    static std::vector<CarTuning> All();
};

}  // namespace nh
