/*
 * Stores a colour as four floats and does its arithmetic channel by channel, alpha included.
 * Results are not clamped, so sums and products may leave 0 to 1 until ToRGBA8 clamps them for
 * packing.
 */
#pragma once
#include <cstdint>

#include "engine/math/Mathf.hpp"

namespace nh {

// An RGBA colour, each channel 0 to 1 (sRGB as authored).
struct Color {
    // Opaque white by default, which leaves another colour unchanged when multiplied.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha scales too: opaque red times 0.5 is also half transparent.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Exact float comparison, with no tolerance.
    constexpr bool operator==(const Color&) const = default;

    // Factor clamped to [0, 1].
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // From 8-bit channels.
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Packed as bytes R, G, B, A in memory order.
    uint32_t ToRGBA8() const {
        // Adding 0.5 rounds to nearest: 0.5 becomes 127.5, then 128. Bytes from FromBytes
        // therefore come back unchanged.
        auto q = [](float v) { return uint32_t(Mathf::Clamp01(v) * 255.0f + 0.5f); };
        // Red takes the lowest byte, which comes first in memory on a little-endian machine.
        return q(r) | (q(g) << 8) | (q(b) << 16) | (q(a) << 24);
    }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace nh
