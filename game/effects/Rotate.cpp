/*
 * Turns the object by speed times frame time, so 90 over 0.5 s gives 45 degrees.
 */
#include "game/effects/Rotate.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace nh {

void Rotate::Update() {
    const float d = speed * Time::deltaTime;
    if (is_XAsis) transform()->Rotate(d, 0, 0);
    if (is_YAsis) transform()->Rotate(0, d, 0);
    if (is_ZAsis) transform()->Rotate(0, 0, d);
}

}  // namespace nh
