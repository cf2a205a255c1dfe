/*
 * Fills in CarTuning records for the game's own cars. Each function starts from a
 * default-constructed CarTuning and overrides what that vehicle needs, so a field not set here
 * keeps the driving package's default. The records are returned by value, so a caller can adjust
 * its copy freely.
 */
#include "content/models/VehicleTunings.hpp"

namespace nh {

CarTuning VehicleTunings::PoliceCar() {
    CarTuning t;
    t.name = "PoliceCar";
    t.mass = 1450;
    t.bodySize = {1.85f, 1.05f, 4.7f};
    // The box is 1.05 high around 0.85, so its underside is at 0.85 - 0.525 = 0.325; the centre of
    // mass at 0.33 lies level with that floor, which resists rolling.
    t.bodyCenter = {0, 0.85f, 0};
    t.centerOfMass = {0, 0.33f, 0.05f};
    t.downforce = 2.4f;
    t.antiRoll = 12000;
    t.wheelRadius = 0.35f;
    t.wheelBase = 2.8f;
    t.trackWidth = 1.6f;
    t.spring = 45000;
    t.damper = 5000;
    t.forwardGrip = 1.4f;
    t.sidewaysGrip = 1.75f;
    t.maxEngineTorque = 350;
    // The last point sits at maxRpm and the upshift comes before it, so change these three
    // together.
    t.torqueCurve = {{800, 0.55f}, {2500, 0.85f}, {4500, 1.0f}, {6000, 0.9f}, {6800, 0.7f}};
    t.maxRpm = 6800;
    t.upshiftRpm = 6100;
    t.gearRatios = {3.3f, 2.1f, 1.5f, 1.15f, 0.9f, 0.75f};
    t.finalDrive = 3.7f;
    t.topSpeed = 215;
    t.driveType = DriveType::RearWheel;
    t.brakeTorque = 3200;
    t.seatPosition = {-0.4f, 0.2f, -0.15f};
    t.doorPosition = {-0.98f, 0, 0.05f};
    return t;
}

CarTuning VehicleTunings::Humvee() {
    CarTuning t;
    t.name = "Humvee";
    t.mass = 2500;
    t.bodySize = {2.2f, 1.4f, 4.7f};
    t.bodyCenter = {0, 1.25f, 0};
    t.centerOfMass = {0, 0.5f, 0};
    t.airDrag = 0.9f;
    t.downforce = 1.2f;
    t.antiRoll = 20000;
    t.wheelRadius = 0.48f;
    t.wheelBase = 3.3f;
    t.trackWidth = 1.85f;
    t.suspensionDistance = 0.32f;
    t.spring = 70000;
    t.damper = 8500;
    t.forwardGrip = 1.4f;
    t.sidewaysGrip = 1.5f;
    t.maxEngineTorque = 620;
    t.torqueCurve = {{700, 0.7f}, {1600, 0.95f}, {2600, 1.0f}, {3800, 0.85f}, {4400, 0.65f}};
    t.idleRpm = 700;
    t.maxRpm = 4400;
    t.upshiftRpm = 3800;
    t.downshiftRpm = 1500;
    // An upshift at 3800 drops the revs by the ratio of the two gears: 3800 * 2.2 / 3.8 = 2200 in
    // second, still above downshiftRpm, so the box does not shift straight back.
    t.gearRatios = {3.8f, 2.2f, 1.45f, 1.0f};
    t.reverseRatio = 3.5f;
    t.finalDrive = 4.3f;
    t.topSpeed = 135;
    t.driveType = DriveType::AllWheel;
    t.brakeTorque = 5200;
    t.handBrakeTorque = 8000;
    t.maxSteerAngle = 33;
    t.highSpeedSteerAngle = 11;
    t.steerFadeSpeed = 100;
    t.seatPosition = {-0.5f, 0.5f, -0.2f};
    t.doorPosition = {-1.15f, 0, -0.1f};
    return t;
}

std::vector<CarTuning> VehicleTunings::All() { return {PoliceCar(), Humvee()}; }

}  // namespace nh
