#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

// Carries a shot's model in a straight line from `from` to `to` in `seconds`, nose first, and
// removes it on arrival: what the eye sees of a hit that the weapon has already decided.
class HeliTracer : public Behaviour {
public:
    Vector3 from, to;
    float seconds = 0;

    void Update() override;

private:
    float elapsed_ = 0;
};

}  // namespace nh
