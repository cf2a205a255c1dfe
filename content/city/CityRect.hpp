/*
 * Plain value type for clipping and testing ground areas; results may be inverted, so callers
 * check valid() where emptiness matters.
 */
#pragma once
#include <algorithm>

#include "engine/math/Vector2.hpp"

namespace nh {

// An axis-aligned rectangle on the ground plane: x east, z north, metres.
struct CityRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;

    static constexpr CityRect Full() { return {-1e9f, -1e9f, 1e9f, 1e9f}; }
    float width() const { return maxX - minX; }
    float depth() const { return maxZ - minZ; }
    Vector2 center() const { return {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f}; }
    bool valid() const { return maxX > minX && maxZ > minZ; }
    bool Contains(float x, float z, float margin = 0) const {
        return x >= minX - margin && x <= maxX + margin && z >= minZ - margin && z <= maxZ + margin;
    }
    // Strict comparisons: rectangles that only share an edge do not overlap, though Contains
    // counts edge points as inside.
    bool Overlaps(const CityRect& o) const {
        return minX < o.maxX && o.minX < maxX && minZ < o.maxZ && o.minZ < maxZ;
    }
    CityRect Inset(float d) const { return {minX + d, minZ + d, maxX - d, maxZ - d}; }
    // Disjoint inputs give min above max, which valid() reports as false: x ranges 0..10 and
    // 20..30 give 20..10.
    CityRect Intersect(const CityRect& o) const {
        return {std::max(minX, o.minX), std::max(minZ, o.minZ), std::min(maxX, o.maxX), std::min(maxZ, o.maxZ)};
    }
    bool operator==(const CityRect&) const = default;
};

}  // namespace nh
