/*
 * Turns decorative parts at fixed rates, independent of any engine state; a part moves only if its
 * flag is set and its object exists.
 */
#include "game/vehicles/HeliCopterRotator.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace nh {

void HeliCopterRotator::Update() { Spin(Time::deltaTime); }

void HeliCopterRotator::Spin(float dt) {
    // Degrees are dt x 360 x turns per second: a 0.02 s frame turns the wheel by 21.6.
    if (isWheel)
        if (GameObject* w = Wheel.get())
            w->transform()->Rotate(dt * 360 * 3, 0, 0);
    if (isGun)
        if (GameObject* g = gunRotate.get())
            g->transform()->Rotate(0, dt * 360 * 0.2f, 0);
    if (isFanRotater) {
        if (GameObject* f = FrontRotator.get())
            f->transform()->Rotate(0, dt * 360 * 5, 0);
        if (GameObject* b = BackRotator.get())
            b->transform()->Rotate(dt * 360 * 5, 0, 0);
    }
}

}  // namespace nh
