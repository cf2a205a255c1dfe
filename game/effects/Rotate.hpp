#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Spins its object about its own axes, in the order X, Y, Z, each flag that is on.
class Rotate : public Behaviour {
public:
    bool is_XAsis = false;
    bool is_YAsis = false;
    bool is_ZAsis = false;
    // Degrees per second; negative turns the other way.
    float speed = 0;

    void Update() override;
};

}  // namespace nh
