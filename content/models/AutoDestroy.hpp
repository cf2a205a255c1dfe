#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Removes its object `lifetime` seconds of game time after it was made, so
// one-shot effects clean up after themselves wherever they are spawned.
class AutoDestroy : public Behaviour {
public:
    AutoDestroy() = default;
    explicit AutoDestroy(float seconds) : lifetime(seconds) {}

    float lifetime = 2;

    void Awake() override;
};

}  // namespace nh
