#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace nh {

// A 64-bit hash of values fed in order, over their exact bits (FNV-1a), so two worlds hash
// alike only when every value fed is bit for bit the same.
class StateHash {
public:
    void AddBytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    template <class T>
    requires std::is_trivially_copyable_v<T>
    void Add(const T& v) { AddBytes(&v, sizeof v); }
    void Add(const std::string& s) {
        Add(s.size());
        AddBytes(s.data(), s.size());
    }
    uint64_t value() const { return h_; }

    // A part of the world the engine does not know (the game's health, cash, missions), fed
    // into every world hash after the engine's own parts.
    using Source = std::function<void(StateHash&)>;
    static void AddSource(std::string name, Source source);
    static void ClearSources();

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

// The running world's parts, each hashed on its own: every object's pose and active flag,
// every rigid body's pose and velocities, every navmesh agent, the progress store, then each
// added source. Lets a replay that parts from its run say which part went first.
std::vector<std::pair<std::string, uint64_t>> WorldStateHashParts();
// All the parts in one.
uint64_t WorldStateHash();
// "0x" and 16 hex digits.
std::string FormatStateHash(uint64_t hash);

}  // namespace nh
