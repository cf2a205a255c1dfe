#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

enum class DriveType { FrontWheel, RearWheel, AllWheel };

// Everything that makes one kind of car drive the way it does. Lengths in metres in the
// car's local space, whose origin lies on the ground under the middle of the car.
struct CarTuning {
    std::string name = "Saloon";

    // Body.
    float mass = 1300;                    // kilograms
    Vector3 bodySize{1.8f, 1.0f, 4.4f};   // the body's collision box
    Vector3 bodyCenter{0, 0.85f, 0};
    Vector3 centerOfMass{0, 0.35f, 0.1f}; // kept low so kerbs and turns do not roll it over
    float airDrag = 0.42f;                // newtons per (m/s)^2
    float downforce = 1.8f;               // newtons per (m/s)^2, pressing the car onto the road
    float antiRoll = 9000;                // newtons when one side of an axle is fully out and the other fully in

    // Wheels and suspension.
    float wheelRadius = 0.34f;
    float wheelBase = 2.6f;      // front axle to rear axle
    float trackWidth = 1.56f;    // left wheel centre to right
    float suspensionDistance = 0.22f;
    float spring = 38000;        // newtons per metre
    float damper = 4200;         // newton seconds per metre
    float forwardGrip = 1.3f;    // tyre stiffness along the wheel
    float sidewaysGrip = 1.6f;   // tyre stiffness across the wheel

    // Engine and gearbox.
    float maxEngineTorque = 240;  // newton metres at the peak of the curve
    // (rpm, fraction of maxEngineTorque), rising rpm.
    std::vector<Vector2> torqueCurve{{800, 0.55f}, {2500, 0.85f}, {4200, 1.0f}, {5800, 0.9f}, {6500, 0.7f}};
    float idleRpm = 800;
    float maxRpm = 6500;
    float upshiftRpm = 5600;
    float downshiftRpm = 2400;
    std::vector<float> gearRatios{3.4f, 2.1f, 1.45f, 1.1f, 0.87f};
    float reverseRatio = 3.2f;
    float finalDrive = 3.9f;
    float topSpeed = 170;         // km/h
    float reverseTopSpeed = 35;   // km/h
    DriveType driveType = DriveType::FrontWheel;

    // Brakes and steering.
    float brakeTorque = 2600;     // newton metres per wheel
    float handBrakeTorque = 4500; // newton metres on each rear wheel
    float maxSteerAngle = 34;     // degrees at walking pace
    float highSpeedSteerAngle = 9;// degrees at `steerFadeSpeed` and above
    float steerFadeSpeed = 130;   // km/h

    // Where the driver sits and gets in.
    Vector3 seatPosition{-0.38f, 0.2f, -0.1f};  // the seated figure's hips sit 0.5 above it
    Vector3 doorPosition{-0.95f, 0.0f, 0.1f};

    // Engine torque at `rpm`, newton metres.
    float EngineTorque(float rpm) const;

    static CarTuning Saloon();
    static CarTuning SportsCar();
    static CarTuning Van();
    // Every preset, in the order above; a game adds its own kinds of car beside them.
    static std::vector<CarTuning> All();
};

}  // namespace nh
