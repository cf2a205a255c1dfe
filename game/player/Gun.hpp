#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// A gun mounted on a vehicle. Only the shared fire flag so far: vehicle entry arms and
// disarms these by enabling and disabling them, and the vehicle fire control holds the flag.
class Gun : public Behaviour {
public:
    // The fire button of vehicle guns is held (one flag for every gun).
    static inline bool isFire = false;
};

}  // namespace nh
