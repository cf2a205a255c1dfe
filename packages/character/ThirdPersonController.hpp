#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Physics.hpp"

namespace nh {

class Animator;
class CapsuleCollider;
class Rigidbody;
class Transform;
class VehicleDriver;

// Walks and runs a character built on a rigid body and an upright capsule (rotation
// frozen), relative to the camera, from the player's control value: its stick (walk to
// run by deflection in `touch` mode; run, or walk while the walk control is held, in
// `simple` mode). It turns toward the way it moves, follows slopes up to `maxSlope`,
// steps up kerbs up to `stepHeight`, takes the value's jump request (clearing it) and
// feeds the animator's locomotion parameters.
// It stands aside while its body flies without gravity or its driver sits in a vehicle.
class ThirdPersonController : public Behaviour {
public:
    float walkSpeed = 2.0f;   // metres per second
    float runSpeed = 5.5f;
    // With the sprint control held at a full push.
    float sprintSpeed = 8.0f;
    // Stick deflection from which the character runs.
    float runThreshold = 0.7f;
    float turnSpeed = 600;    // degrees per second
    float jumpSpeed = 5.2f;   // metres per second upward
    float stepHeight = 0.3f;  // metres
    float maxSlope = 45;      // degrees
    // How far below the feet ground still counts, metres.
    float groundCheckDistance = 0.2f;
    // Share of the wanted velocity reached per second in the air.
    float airControl = 2.0f;
    // Every layer but "Ignore Raycast".
    int groundMask = Physics::DefaultRaycastLayers;
    // Directions are taken from this camera; null uses the main camera.
    Ref<Transform> cameraTransform;
    // Null: the first animator on the character or below it.
    Ref<Animator> animator;

    // Animator parameters (floats, then the bool); empty names are not fed.
    std::string forwardParameter = "Forward";
    std::string turnParameter = "Turn";
    std::string jumpParameter = "Jump";
    std::string groundedParameter = "OnGround";

    bool isGrounded() const { return grounded_; }
    Vector3 groundNormal() const { return groundNormal_; }

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    mutable Ref<Transform> taggedCamera_;  // cache of the tagged camera when none is given
    bool Suspended() const;
    void CheckGround();
    Vector3 ReadMove() const;
    bool ConsumeJump();
    void StepUp(const Vector3& dir);
    // `wanted` (metres per second) less the part that pushes into a wall in the way.
    Vector3 SlideAlongWalls(const Vector3& wanted, float dt) const;

    Ref<Rigidbody> body_;
    Ref<CapsuleCollider> capsule_;
    Ref<VehicleDriver> driver_;
    bool grounded_ = false;
    Vector3 groundNormal_{0, 1, 0};
    Vector3 move_;
    float speed_ = 0;         // wanted planar speed this step
    float turn_ = 0;          // -1..1, share of full turn speed this step
    float sinceJump_ = 1;     // seconds
};

}  // namespace nh
