#pragma once
#include <array>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {

// The flight model of the flyable helicopter, on its root object. Every frame it samples the
// pilot's input into four slots; every physics step it runs the engine (spooling up and
// down), decides whether the helicopter is airborne, lifts, turns and drives it, banks and
// pitches the visual body `copterBody` as feedback, levels the helicopter when the pilot lets
// go, and caps its speed and height. Its engine force drives the rotor blades and the sound.
class HeliController : public Behaviour {
public:
    // Pilot control is on; off, input is not sampled, no lift is applied and the engine spools down.
    bool EnableControls = false;
    // The mouse axes instead of the keys and the virtual joystick.
    bool MouseControl = false;
    // World height above which the helicopter is pulled back down, metres.
    float MaxHeight = 120;
    // Cap on the body's speed, m/s.
    float MaxSpeed = 30;
    // Forward drive gain (the drive is an acceleration of moveSpeed x stick x step time).
    float moveSpeed = 800;
    // Tilt limit, degrees (pitch and roll of the root, bank of the visual body).
    float MaxAngle = 30;
    // Must be positive: it divides the engine force into a 0..1 factor.
    float MaxEngineForce = 24000;
    // Starts at 1300 whatever the scene set; kept in 0..MaxEngineForce.
    float CurEngineForce = 1300;
    // Gain from root tilt (degrees) to horizontal force.
    float Acceleration = 200;
    // Target yaw rate while turning, rad/s.
    float RotationSpeed = 2;
    // Gain of the tilt limiter.
    float TiltSpeed = 1;
    // Degrees per second at which the visual body banks or pitches.
    float bodyTiltSpeed = 30;
    // Rate factor with which the visual body returns to level.
    float bodyTiltBackSpeed = 2;
    float rayDistanceUp = 0;
    // Length of the downward ground probe, metres.
    float rayDistanceDown = 1;
    // Yaw damping rate and tilt-limiter gain.
    float StabilizationForce = 2;
    Ref<Transform> copterBody;
    // Carried for the scene; nothing reads them.
    Ref<Transform> mainCam, bulletSpawnPoint;
    const Template* missile = nullptr;
    float missileRate = 2;
    bool aboveHight = false;
    bool HeliBladesHitting = false;

    // Spins the helicopter about world y in proportion to the engine force (a blade strike).
    void RotateAround(float force);
    // Bleeds the engine by `value` of its maximum per second while it runs above 75 %.
    void EngineSlowDown(float value);
    float GetEngineForceValue() const;

    // Read-outs for the HUD, the parts and the tests.
    bool airborne() const { return _takeOff; }
    bool grounded() const { return touchDown; }
    const std::array<float, 4>& input() const { return _input; }
    bool anyInput() const { return _anyInput; }
    float curAcceleration() const { return _curAcceleration; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // The input sampling of one frame and the flight model of one step, for the tests.
    void SampleInput();
    void FlightStep(float dt);

private:
    float ClampAngle(float angle) const;
    void Turn(float dt);
    void Drive(float dt);
    void Tilt(float dt);

    Ref<Transform> _heliPivot;
    float _minAngle = 330;
    float _curAcceleration = 0;
    std::array<float, 4> _input{};
    bool _anyInput = false;
    Vector3 _lastPos;
    Ref<Rigidbody> _rigidbody;
    RaycastHit hit;
    bool touchDown = false;
    float _forceToTakeOff = 0;
    bool _takeOff = false;
};

}  // namespace nh
