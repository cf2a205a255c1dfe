#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {

class AudioSource;

// The tank's engine note: pitch rises in a straight line with speed, unclamped at either end.
class TankSound : public Behaviour {
public:
    Ref<Rigidbody> rb;
    float minPitch = 0, maxPitch = 0;
    // Metres per second; they must differ.
    float minVelocity = 0, maxVelocity = 0;

    void Start() override;
    void Update() override;

private:
    AudioSource* myAudio = nullptr;
};

}  // namespace nh
