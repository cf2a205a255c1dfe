/*
 * Holds the ready-made car set-ups and the engine torque curve that the car controller samples.
 * Each set-up starts from the struct's defaults and overrides what differs, so changing a default
 * also changes every set-up that leaves that field alone.
 */
#include "packages/driving/CarTuning.hpp"

#include <cmath>

#include "engine/math/Mathf.hpp"

namespace nh {

// Linear interpolation between curve points, which must be sorted by rising rpm; outside the curve
// the nearest end's share holds. The sports car at 2000 rpm is halfway between 0.5 and 0.8, giving
// 0.65 * 420 = 273. Without the finite check, NaN would fail each comparison and return the last
// point's torque.
float CarTuning::EngineTorque(float rpm) const {
    if (torqueCurve.empty() || !std::isfinite(rpm)) return 0;
    if (rpm <= torqueCurve.front().x) return maxEngineTorque * torqueCurve.front().y;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const Vector2& a = torqueCurve[i - 1];
        const Vector2& b = torqueCurve[i];
        if (rpm <= b.x) return maxEngineTorque * Mathf::Lerp(a.y, b.y, Mathf::InverseLerp(a.x, b.x, rpm));
    }
    return maxEngineTorque * torqueCurve.back().y;
}

CarTuning CarTuning::Saloon() { return CarTuning{}; }

CarTuning CarTuning::SportsCar() {
    CarTuning t;
    t.name = "SportsCar";
    t.mass = 1250;
    t.bodySize = {1.9f, 0.8f, 4.3f};
    t.bodyCenter = {0, 0.7f, 0};
    t.centerOfMass = {0, 0.3f, 0};
    t.airDrag = 0.32f;
    t.downforce = 3.2f;
    t.antiRoll = 14000;
    t.wheelRadius = 0.33f;
    t.wheelBase = 2.55f;
    t.trackWidth = 1.62f;
    t.suspensionDistance = 0.16f;
    t.spring = 52000;
    t.damper = 5200;
    t.forwardGrip = 1.5f;
    t.sidewaysGrip = 1.9f;
    t.maxEngineTorque = 420;
    t.torqueCurve = {{1000, 0.5f}, {3000, 0.8f}, {5500, 1.0f}, {7200, 0.92f}, {7800, 0.75f}};
    t.idleRpm = 1000;
    t.maxRpm = 7800;
    t.upshiftRpm = 7200;
    t.downshiftRpm = 3200;
    // Ratios run from the shortest gear to the longest, because the gearbox shifts up by raising
    // the index.
    t.gearRatios = {3.2f, 2.2f, 1.6f, 1.25f, 1.0f, 0.82f};
    t.finalDrive = 3.6f;
    t.topSpeed = 250;
    t.driveType = DriveType::RearWheel;
    t.brakeTorque = 3400;
    t.maxSteerAngle = 32;
    t.highSpeedSteerAngle = 7;
    t.steerFadeSpeed = 160;
    t.seatPosition = {-0.4f, 0.1f, -0.3f};
    t.doorPosition = {-1.0f, 0, -0.1f};
    return t;
}

CarTuning CarTuning::Van() {
    CarTuning t;
    t.name = "Van";
    t.mass = 2100;
    t.bodySize = {2.0f, 1.9f, 5.0f};
    t.bodyCenter = {0, 1.35f, 0};
    t.centerOfMass = {0, 0.55f, 0.2f};
    t.airDrag = 0.7f;
    t.downforce = 1.0f;
    t.antiRoll = 16000;
    t.wheelRadius = 0.38f;
    t.wheelBase = 3.1f;
    t.trackWidth = 1.72f;
    t.suspensionDistance = 0.25f;
    t.spring = 62000;
    t.damper = 7000;
    t.maxEngineTorque = 360;
    t.torqueCurve = {{700, 0.6f}, {1800, 0.95f}, {3000, 1.0f}, {4400, 0.8f}, {5000, 0.6f}};
    t.idleRpm = 700;
    t.maxRpm = 5000;
    // From first, an upshift at 4300 rpm lands near 2536 in second, clear of the downshift point.
    // Keep that gap when changing ratios.
    t.upshiftRpm = 4300;
    t.downshiftRpm = 1800;
    t.gearRatios = {3.9f, 2.3f, 1.5f, 1.0f, 0.8f};
    t.finalDrive = 4.1f;
    t.topSpeed = 140;
    t.driveType = DriveType::RearWheel;
    t.brakeTorque = 4200;
    t.handBrakeTorque = 6500;
    t.maxSteerAngle = 36;
    t.highSpeedSteerAngle = 10;
    t.steerFadeSpeed = 110;
    t.seatPosition = {-0.45f, 0.55f, 1.2f};
    t.doorPosition = {-1.05f, 0, 1.3f};
    return t;
}

// Builds fresh copies on each call, so editing a returned set-up affects no other car.
std::vector<CarTuning> CarTuning::All() { return {Saloon(), SportsCar(), Van()}; }

}  // namespace nh
