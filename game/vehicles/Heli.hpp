#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

class Collider;

// On a trigger of the helicopter: it notes the layer of what comes and goes, nothing more.
class Heli : public Behaviour {
public:
    int lastLayer() const { return lastLayer_; }

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

private:
    int lastLayer_ = -1;
};

}  // namespace nh
