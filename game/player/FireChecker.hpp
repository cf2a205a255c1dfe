#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Marks a vehicle whose children carry guns.
class FireChecker : public Behaviour {
public:
    ~FireChecker() override;
};

}  // namespace nh
