#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Removes its object `lifetime` seconds of game time after it was made, so
// one-shot effects clean up after themselves wherever they are spawned. A copy
// made by the TemplatePool goes back to rest in the pool instead.
class AutoDestroy : public Behaviour {
public:
    AutoDestroy() = default;
    explicit AutoDestroy(float seconds) : lifetime(seconds) {}

    float lifetime = 2;

    void Awake() override;
    void OnReuse() override;
    // The end of its life, now: back to the pool, or removed.
    void Expire();

private:
    void Arm();
    void ExpireWhenDue();
    double due_ = 0;
};

}  // namespace nh
