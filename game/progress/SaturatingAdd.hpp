#pragma once
#include <cstdint>
#include <limits>

namespace nh {

// a + b held at the ends of the 32-bit range: cash piles up without wrapping to a debt.
constexpr int SaturatingAdd(int a, int b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int(sum);
}

}  // namespace nh
