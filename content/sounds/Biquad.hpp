#pragma once

namespace nh {

// A second-order filter (the usual cookbook shapes). Coefficients may be changed between
// samples, which is how the sweeps of whooshes and explosions are made.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Peak };

    Biquad() = default;
    Biquad(Type type, float frequency, float q, float sampleRate, float gainDb = 0) {
        Set(type, frequency, q, sampleRate, gainDb);
    }
    // Hz; q about 0.707 for a plain slope, higher for a ringing resonance.
    void Set(Type type, float frequency, float q, float sampleRate, float gainDb = 0);
    float Process(float x) {
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace nh
