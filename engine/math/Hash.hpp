#pragma once
#include <cstdint>

namespace nh {

// A 32-bit integer finaliser (xor-shift and multiply): neighbouring inputs give unrelated
// outputs, for placements that must come out the same in every build without a random stream.
constexpr uint32_t HashMix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

}  // namespace nh
