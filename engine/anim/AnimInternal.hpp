#pragma once
// Helpers shared by the engine/anim sources; not for code outside the module.
#include "engine/math/Quaternion.hpp"

namespace nh {

// q or -q (the same rotation), whichever lies on ref's side, so blends and splines take the short way.
inline Quaternion AlignedTo(const Quaternion& ref, const Quaternion& q) {
    return Quaternion::Dot(ref, q) < 0 ? Quaternion{-q.x, -q.y, -q.z, -q.w} : q;
}

}  // namespace nh
