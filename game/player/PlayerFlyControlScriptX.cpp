/*
 * Runs the character's flight as a two-state machine, on foot or flying, stepped by physics.
 * Update only latches a toggle press, and FixedUpdate consumes it after GroundCheck has had its
 * chance to end the flight. Each step then sets gravity, drag and animator flags for the current
 * state and moves the transform directly, while contacts reach the state through OnCollisionEnter
 * and the ground ray. Without a Rigidbody, assigned or found by Start, FixedUpdate does nothing.
 * The submerged flag overrides every way of landing.
 */
#include "game/player/PlayerFlyControlScriptX.hpp"

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {
constexpr float kFlightDrag = 60;
constexpr float kCeiling = 80;
}  // namespace

void PlayerFlyControlScriptX::Awake() { instance = this; }

// A newer controller may have taken over instance in its Awake, so only the registered one clears
// it.
void PlayerFlyControlScriptX::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void PlayerFlyControlScriptX::Start() {
    if (!m_Animator)
        m_Animator = GetComponent<Animator>();
    if (!m_Animator)
        m_Animator = GetComponentInChildren<Animator>();
    if (!cldr)
        cldr = GetComponent<CapsuleCollider>();
    if (!rbdy)
        rbdy = GetComponent<Rigidbody>();
    if (CapsuleCollider* c = cldr.get()) {
        orgColHight = c->height;
        orgVectColCenter = c->center;
    }
}

void PlayerFlyControlScriptX::Update() {
    // Latched here and consumed by the next physics step, so a press is seen exactly once
    // however many steps a frame holds.
    // A player who dies in the air comes down; the dead take no more input.
    if (auto* pc = GetComponent<PlayerController>(); pc && !pc->enabled()) {
        if (flying == 1)
            homeKey = true;
        return;
    }
    if (VirtualInput::GetButtonDown("FlyControlMode"))
        homeKey = true;
}

void PlayerFlyControlScriptX::SetBool(const char* name, bool on) {
    if (Animator* a = m_Animator.get())
        a->SetBool(name, on);
}

// The delta is added to the local position, so it is read along the parent's axes, and it bypasses
// the body's velocity and drag.
void PlayerFlyControlScriptX::Move(const Vector3& delta) {
    Transform* t = transform();
    t->SetLocalPosition(t->localPosition() + delta);
}

void PlayerFlyControlScriptX::resetCollider() {
    if (CapsuleCollider* c = cldr.get()) {
        c->height = orgColHight;
        c->center = orgVectColCenter;
    }
}

// The ray starts 0.1 above the character's position and is 0.3 long by default, so ground counts
// down to 0.2 below it. All hits are examined because the character's own collider may be among
// them.
void PlayerFlyControlScriptX::GroundCheck() {
    const Vector3 origin = transform()->position() + Vector3::up() * 0.1f;
    m_IsGrounded = false;
    // The character's own colliders do not count as ground; triggers are not ground either.
    for (const RaycastHit& hit : Physics::RaycastAll(origin, Vector3::down(), m_GroundCheckDistance,
                                                     Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
        if (rbdy && hit.rigidbody == rbdy.get())
            continue;
        m_IsGrounded = true;
        break;
    }
    // The capsule tips over only off the ground and above cruise speed plus one, 11 by default;
    // the on-foot branch of FixedUpdate stands it up again.
    if (m_IsGrounded) {
        if (!submerged)
            flying = 0;
    } else if (flyingSpeed > flyingSpeedDefault + 1) {
        if (CapsuleCollider* c = cldr.get())
            c->direction = 2;  // lying along the flight
    }
}

void PlayerFlyControlScriptX::FixedUpdate() {
    Rigidbody* rb = rbdy.get();
    if (!rb)
        return;
    if (auto* driver = GetComponent<VehicleDriver>(); driver && driver->currentVehicle()) {
        // Seated: the vehicle moves the character, who gets out on foot.
        if (flying == 1 && !submerged) {
            flying = 0;
            rb->useGravity = true;
            rb->drag = 0;
        }
        // A press made while seated is dropped, so it cannot start a flight on getting out.
        homeKey = false;
        return;
    }
    if (rb->isKinematic)
        return;
    const float dt = Time::fixedDeltaTime;
    // Read before GroundCheck, which may clear flying, so that the on-foot branch can tell a
    // landing found in this same step.
    const int before = flying;
    GroundCheck();

    double V = std::fabs(double(VirtualInput::GetAxis("VerticalJoystick")));

    if (flying == 1) {
        SetBool("flyMode", true);
        SetBool("OnGround", false);
        rb->useGravity = false;
        rb->drag = kFlightDrag;
        // Holding rise or sink makes it faster: after one second each step moves 1 / 5 = 0.2
        // units. With neither applied, the timer goes back to 0.
        timer += dt;
        if (homeKey) {
            if (!submerged)
                flying = 0;
            SetBool("Hovering", false);
            rb->useGravity = true;
            rb->drag = 0;
            V = 0;
            homeKey = false;
        } else if (isFlyDumy && transform()->localPosition().y <= kCeiling) {
            Move(Vector3::up() * (timer / 5));
        } else if (isDownDumy) {
            Move(Vector3::down() * (timer / 5));
        } else {
            timer = 0;
        }
        // The stick's sideways push turns the flier; the character controller is set aside.
        const float turn = VirtualInput::GetAxis("HorizontalJoystick");
        if (flying == 1 && std::isfinite(turn) && std::fabs(turn) > 0.05f)
            transform()->Rotate(Vector3::up(), turn * flyTurnSpeed * dt, Space::World);
    } else if (flying == 0) {
        SetBool("flyMode", false);
        // On foot the character controller owns "OnGround"; set only as flight ends, so jumps
        // and falls keep their poses.
        if (before == 1)
            SetBool("OnGround", true);
        rb->useGravity = true;
        rb->drag = 0;
        if (CapsuleCollider* c = cldr.get())
            c->direction = 1;
        SetBool("Hovering", false);
        flyingSpeed = flyingSpeedDefault;
        if ((homeKey && !m_IsGrounded) || submerged) {
            flying = 1;
            rb->SetVelocity({});
            Move(Vector3::up() * 0.2f);
            homeKey = false;
        } else if (homeKey && m_IsGrounded) {
            flying = 1;
            rb->useGravity = false;
            rb->SetVelocity({});
            // The lift must exceed the 0.2 reach of the ground ray, or the next GroundCheck could
            // end the flight at once.
            Move(Vector3::up() * 0.35f);
            SetBool("Hovering", true);
            homeKey = false;
        }
        if (submerged) {
            flying = 1;
            rb->useGravity = false;
            rb->SetVelocity({});
            Move(Vector3::up() * 5.0f);
            SetBool("Hovering", true);
            SetBool("flyMode", true);
            SetBool("OnGround", false);
        }
    }

    velocity = transform()->forward() * float(V);
    if (V > 0.1 && flying == 1) {
        if (V < 0.2) {
            flyingSpeed = flyingSpeedDefault;
            SetBool("Hovering", true);
        } else {
            SetBool("Hovering", false);
        }
        // Growth compounds per step: at speed 10 with dt 0.02, 1.02 * (10 + 10 / 30 * 0.01) gives
        // about 10.203. The limit is tested before growing, so the last step may slightly pass
        // flyingSpeedMax.
        if (flyingSpeed < flyingSpeedMax)
            flyingSpeed = submerged ? flyingSpeedDefault
                                    : (1 + dt) * (flyingSpeed + flyingSpeedDefault / flyingSpeedMax * 0.01f);
        else if (submerged)
            flyingSpeed = flyingSpeedDefault;
        velocity = velocity * flyingSpeed;
    }
    Move(velocity * dt);
    homeKey = false;
}

// Only the flag changes here; the next on-foot pass of FixedUpdate restores gravity, drag and the
// capsule.
void PlayerFlyControlScriptX::OnCollisionEnter(const Collision&) {
    if (!submerged)
        flying = 0;
}

}  // namespace nh
