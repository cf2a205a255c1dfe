#pragma once
#include <cstddef>
#include <cstdint>

namespace nh {

// A fast 64-bit hash of byte ranges (eight bytes a step); names and checks navmesh cache files.
class NavHash {
public:
    explicit NavHash(uint64_t seed = 0x6e6176686173680aull) : h_(seed) {}
    void Add(const void* data, size_t size);
    template <class T>
    void AddValue(const T& v) {
        Add(&v, sizeof(T));
    }
    uint64_t Finish() const;

    static uint64_t Of(const void* data, size_t size) {
        NavHash h;
        h.Add(data, size);
        return h.Finish();
    }

private:
    uint64_t h_;
    uint64_t length_ = 0;
};

}  // namespace nh
