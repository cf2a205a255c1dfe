/*
 * Computes a running 64-bit hash: Add folds data in eight-byte words, and Finish scrambles a copy
 * of the state, so adding may continue afterwards.
 */
#include "engine/nav/NavHash.hpp"

#include <cstring>

namespace nh {

namespace {
constexpr uint64_t kMul1 = 0x9e3779b97f4a7c15ull;
constexpr uint64_t kMul2 = 0xc2b2ae3d27d4eb4full;

inline uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
inline uint64_t Mix(uint64_t h, uint64_t w) { return Rotl(h ^ (w * kMul2), 29) * kMul1; }
}  // namespace

void NavHash::Add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    length_ += size;
    while (size >= 8) {
        uint64_t w;
        // Copying avoids unaligned reads.
        std::memcpy(&w, p, 8);
        h_ = Mix(h_, w);
        p += 8;
        size -= 8;
    }
    if (size > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, size);
        // Mixing in the tail size separates one zero byte from two. Tails end with each call, so
        // splitting data differently can change the hash.
        h_ = Mix(h_, w ^ (uint64_t(size) << 56));
    }
}

uint64_t NavHash::Finish() const {
    uint64_t h = h_ ^ length_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

}  // namespace nh
