#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

// Spins a helicopter's decorative parts every frame: a wheel (3 turns per second), a gun
// mount (0.2 turn per second), and a pair of fans (5 turns per second each).
class HeliCopterRotator : public Behaviour {
public:
    Ref<GameObject> FrontRotator, BackRotator, windMillRotater, gunRotate, Wheel;
    bool isWheel = false;
    bool isGun = false;
    bool isFanRotater = false;

    void Update() override;
    // One frame of `dt` seconds, for the tests.
    void Spin(float dt);
};

}  // namespace nh
