/*
 * Stateless scalar maths for interpolation, wrapping, angles in degrees and smoothing. The angle
 * functions reduce their input to a shortest signed difference through DeltaAngle, which rests on
 * Repeat, and then work as plain scalars. SmoothDamp keeps its motion in the caller's velocity,
 * which must be passed back unchanged on the next call.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace nh {

// Scalar helpers with the clamping conventions the game expects.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1e-6f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    // Factor clamped to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // A range of zero width gives 0 instead of dividing by zero; a reversed range works, so (10,
    // 0, 2.5) gives 0.75.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    // t wrapped into [0, length).
    static float Repeat(float t, float length) {
        // Floor rounds down, so negatives wrap upward: -30 with length 360 gives 330. The clamp
        // catches rounding error at the ends.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        // Folds the second half of the doubled period back: t 4 with length 3 gives 2.
        return length - std::fabs(t - length);
    }
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes
        // -20.
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    // Interpolates angles in degrees along the shortest way; factor clamped.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowards(float current, float target, float maxDelta) {
        // Landing exactly on the target prevents overshoot. A negative maxDelta moves away from
        // it.
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        // Within reach the target comes back as given; otherwise the result may pass 360, as 350
        // towards 10 by 15 gives 365.
        if (-maxDelta < d && d < maxDelta) return target;
        return MoveTowards(current, current + d, maxDelta);
    }
    // Critically damped spring toward target; smoothTime in seconds, no speed limit unless given.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Infinity) {
        smoothTime = std::max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        // A polynomial approximation of exp(-x), the spring's decay over this step.
        float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float original = target;
        float maxChange = maxSpeed * smoothTime;
        // Limiting the distance limits the speed; the target is then pulled in to match, while the
        // real one stays in original.
        change = Clamp(change, -maxChange, maxChange);
        target = current - change;
        float temp = (velocity + omega * change) * deltaTime;
        velocity = (velocity - omega * temp) * e;
        float output = target + (change + temp) * e;
        // If the step passed the real target, it stops there with zero velocity rather than
        // swinging back.
        if ((original - current > 0.0f) == (output > original)) {
            output = original;
            velocity = deltaTime > 0.0f ? (output - original) / deltaTime : 0.0f;
        }
        return output;
    }
    // SmoothDamp on angles in degrees, taking the shortest way round.
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                                 float maxSpeed = Infinity) {
        // The moved target lies within half a turn of current, so the result is not wrapped to
        // 0..360.
        target = current + DeltaAngle(current, target);
        return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
    }
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static bool Approximately(float a, float b) {
        // The tolerance grows with the larger value, with a fixed floor so that values near zero
        // can still match.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // Eases in and out with zero slope at both ends: t 0.25 becomes 0.15625.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
};

}  // namespace nh
