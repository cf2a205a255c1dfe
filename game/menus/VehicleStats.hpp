#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Price tag of a shop item, in cash.
class VehicleStats : public Behaviour {
public:
    ~VehicleStats() override;

    int pointsPrice = 0;
};

}  // namespace nh
