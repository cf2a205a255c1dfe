/*
 * Holds the frozen axes as bits of one integer, with operators to join, mask and invert sets.
 */
#pragma once
#include <cstdint>

namespace nh {

// Axes a body may not move along or turn about (world axes); combine with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
// The mask 0x7e keeps bits 1 to 6, so no undefined bit gets set: ~FreezeRotation equals
// FreezePosition.
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) { return RigidbodyConstraints(~uint32_t(a) & 0x7e); }
// One shared bit is enough: FreezeRotationX alone answers true for FreezeRotation.
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) { return (uint32_t(set) & uint32_t(flag)) != 0; }

}  // namespace nh
