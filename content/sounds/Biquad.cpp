/*
 * Turns a filter shape, frequency and sharpness into the coefficients Process uses, leaving the
 * sample history alone so a sweep continues smoothly.
 */
#include "content/sounds/Biquad.hpp"

#include <algorithm>
#include <cmath>

namespace nh {

void Biquad::Set(Type type, float frequency, float q, float sampleRate, float gainDb) {
    constexpr float kPi = 3.14159265358979f;
    // Keeps the frequency under half the sample rate: at 48000 Hz the ceiling is 21600.
    float f = std::clamp(frequency, 10.0f, sampleRate * 0.45f);
    float w = 2 * kPi * f / sampleRate;
    float cw = std::cos(w), sw = std::sin(w);
    float alpha = sw / (2 * std::max(q, 0.05f));
    float a0 = 1 + alpha;
    float b0 = 0, b1 = 0, b2 = 0, a1 = -2 * cw, a2 = 1 - alpha;
    switch (type) {
        case Type::LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            break;
        case Type::HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            break;
        case Type::BandPass:  // 0 dB at the peak
            b0 = alpha, b1 = 0, b2 = -alpha;
            break;
        case Type::Peak: {
            // A is the square root of the peak gain: 12 dB gives about 2, and the peak reaches A *
            // A, about 4.
            float A = std::pow(10.0f, gainDb / 40);
            b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
            a0 = 1 + alpha / A;
            a2 = 1 - alpha / A;
            break;
        }
    }
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

}  // namespace nh
