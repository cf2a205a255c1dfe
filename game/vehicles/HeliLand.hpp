#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

class Collider;

// On the helicopter's landing trigger: it reads the layer of what enters and logs layer 22.
class HeliLand : public Behaviour {
public:
    int lastLayer() const { return lastLayer_; }

    void OnTriggerEnter(Collider* other) override;

private:
    int lastLayer_ = -1;
};

}  // namespace nh
