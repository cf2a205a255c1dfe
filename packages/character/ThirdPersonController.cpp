/*
 * Walks, turns and jumps a rigidbody character from the player's input, relative to the camera.
 * Each physics step finds the ground, reads the stick, picks a speed, turns the body and then
 * writes one velocity, so CheckGround and ReadMove must run before the rest of FixedUpdate. On the
 * ground that velocity is bent along walls and slopes and StepUp may lift the body over a kerb; in
 * the air it is only steered. Update passes the resulting motion to the animator. Both stand still
 * while Suspended says the body is not the controller's to move.
 */
#include "packages/character/ThirdPersonController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "packages/driving/BodyControl.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {
// Ground rays start this far above the feet, inside the capsule, so they never hit it.
constexpr float kProbeLift = 0.3f;
// After a jump the ground is ignored this long, so the take-off is not read as landing.
constexpr float kJumpGrace = 0.15f;

// One NaN from the stick would otherwise spread through the move into the body's velocity and
// rotation.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

void ThirdPersonController::Awake() {
    body_ = GetComponent<Rigidbody>();
    // Contacts cannot tip the character over; its heading is set in FixedUpdate.
    if (body_) body_->SetFreezeRotation(true);
    capsule_ = GetComponent<CapsuleCollider>();
    driver_ = GetComponent<VehicleDriver>();
}

// True without a usable body, so code that runs after this check may use body_ without testing it
// again.
bool ThirdPersonController::Suspended() const {
    Rigidbody* rb = body_.get();
    if (!rb || !rb->isActiveAndEnabled() || rb->isKinematic || !rb->useGravity) return true;
    return driver_ && driver_->currentVehicle();
}

// Casts five rays down, one in the middle and four at 0.6 of the radius, so a character with its
// centre over a gap or an edge still stands. The nearest hit that is flat enough gives the normal.
void ThirdPersonController::CheckGround() {
    const float r = capsule_ ? capsule_->radius : 0.3f;
    const float footOffset = capsule_ ? capsule_->center.y - capsule_->height * 0.5f : 0.0f;
    const Vector3 base = body_->position() + Vector3::up() * (footOffset + kProbeLift);
    const float length = kProbeLift + std::max(0.0f, groundCheckDistance);
    // A slope limit of 45 degrees asks for a normal y of at least 0.707. The clamp at 89 keeps the
    // limit above 0, so an upright wall cannot count as ground.
    const float minNormalY = std::cos(Mathf::Clamp(maxSlope, 0.0f, 89.0f) * Mathf::Deg2Rad);
    const float o = r * 0.6f;
    const Vector3 offsets[5] = {{0, 0, 0}, {o, 0, 0}, {-o, 0, 0}, {0, 0, o}, {0, 0, -o}};
    bool found = false;
    float best = Mathf::Infinity;
    Vector3 normal{0, 1, 0};
    for (const Vector3& off : offsets) {
        RaycastHit hit;
        if (!Physics::Raycast(base + off, Vector3::down(), hit, length, groundMask, QueryTriggerInteraction::Ignore))
            continue;
        if (hit.normal.y < minNormalY) continue;  // too steep to stand on
        if (hit.distance < best) {
            best = hit.distance;
            normal = hit.normal;
            found = true;
        }
    }
    grounded_ = found && sinceJump_ >= kJumpGrace;
    groundNormal_ = found ? normal : Vector3::up();
}

Vector3 ThirdPersonController::ReadMove() const {
    const Vector2 stick = PlayerControl::Step().move;
    const float h = Finite(stick.x), v = Finite(stick.y);
    Vector3 fwd = Vector3::forward();
    Transform* cam = cameraTransform.get();
    if (!cam) {
        // Found once and kept while it lives: the search walks every object in the scene.
        if (!taggedCamera_.get())
            if (GameObject* c = GameObject::FindWithTag("MainCamera")) taggedCamera_ = c->transform();
        cam = taggedCamera_.get();
    }
    if (cam) {
        Vector3 f = cam->forward();
        f.y = 0;
        if (f.sqrMagnitude() < 1e-4f) {  // looking straight down: the camera's up points ahead
            f = cam->up();
            f.y = 0;
        }
        if (f.sqrMagnitude() > 1e-6f) fwd = f.normalized();
    }
    const Vector3 right = Vector3::Cross(Vector3::up(), fwd);
    // Stick fully forward and right has length 1.41 and is cut to 1, so diagonals are no faster;
    // smaller moves keep their length.
    return Vector3::ClampMagnitude(fwd * v + right * h, 1.0f);
}

bool ThirdPersonController::ConsumeJump() {
    if (!PlayerControl::Step().jump) return false;
    PlayerControl::ConsumeJump();
    return true;
}

// Lifts the body onto a low obstacle, found with three rays: one near the foot must meet something
// steep, one just above stepHeight must pass freely, and one cast down beyond the face finds the
// top. With a stepHeight of 0.3 and a kerb of 0.15, the upper ray runs at 0.35 and the body rises
// 0.16.
void ThirdPersonController::StepUp(const Vector3& dir) {
    Rigidbody* rb = body_.get();
    const float r = capsule_ ? capsule_->radius : 0.3f;
    const float footOffset = capsule_ ? capsule_->center.y - capsule_->height * 0.5f : 0.0f;
    const Vector3 pos = rb->position();
    const Vector3 foot = pos + Vector3::up() * footOffset;
    const float reach = r + 0.2f;
    const float minNormalY = std::cos(Mathf::Clamp(maxSlope, 0.0f, 89.0f) * Mathf::Deg2Rad);
    const auto q = QueryTriggerInteraction::Ignore;
    RaycastHit low;
    if (!Physics::Raycast(foot + Vector3::up() * 0.05f, dir, low, reach, groundMask, q)) return;
    if (low.normal.y >= minNormalY) return;  // a ramp: walked up as a slope
    const Vector3 high = foot + Vector3::up() * (stepHeight + 0.05f);
    if (Physics::Raycast(high, dir, reach, groundMask, q)) return;  // a wall, not a kerb
    RaycastHit top;
    // Starts 8 cm past the face that was hit, to come down on the top and not on its edge.
    if (!Physics::Raycast(high + dir * std::min(reach, low.distance + 0.08f), Vector3::down(), top, stepHeight + 0.05f,
                          groundMask, q))
        return;
    const float rise = top.point.y - foot.y;
    if (rise <= 0.01f || rise > stepHeight + 1e-3f || top.normal.y < minNormalY) return;
    rb->SetPosition(pos + Vector3::up() * (rise + 0.01f) + dir * 0.03f);
}

// Removes from the wanted velocity the part that runs into a wall ahead, using a sphere slightly
// thinner than the capsule. A hit on the character itself moves the start past it and tries again,
// three casts at most.
Vector3 ThirdPersonController::SlideAlongWalls(const Vector3& wanted, float dt) const {
    const float speed = wanted.magnitude();
    // Returns before the division by speed below.
    if (speed < 1e-3f) return wanted;
    const float r = capsule_ ? capsule_->radius : 0.3f;
    const float waist = capsule_ ? capsule_->center.y : 0.9f;
    const Vector3 origin = body_->position() + Vector3::up() * waist;
    const Vector3 dir = wanted / speed;
    // This step's travel plus 8 cm: 5 m/s over 0.02 s gives 0.18 m.
    const float reach = speed * dt + 0.08f;
    const float minNormalY = std::cos(Mathf::Clamp(maxSlope, 0.0f, 89.0f) * Mathf::Deg2Rad);
    Vector3 from = origin;
    for (int i = 0; i < 3; ++i) {
        RaycastHit hit;
        if (!Physics::SphereCast(from, r * 0.95f, dir, hit, reach, groundMask, QueryTriggerInteraction::Ignore))
            return wanted;
        // The character's own colliders are stepped over.
        if (hit.collider && (hit.collider->transform() == transform() || hit.collider->transform()->IsChildOf(transform()))) {
            from += dir * (std::max(hit.distance, 0.0f) + 0.02f);
            continue;
        }
        if (hit.normal.y >= minNormalY) return wanted;  // ground or a ramp: walked up
        // Flattened, so a leaning wall adds no vertical motion.
        Vector3 n{hit.normal.x, 0, hit.normal.z};
        if (n.sqrMagnitude() < 1e-6f) return wanted;
        n = n.normalized();
        // Negative when moving into the wall: a wanted (3, 0, 4) against a normal of (-1, 0, 0)
        // gives -3, and (0, 0, 4) is left.
        const float into = Vector3::Dot(wanted, n);
        // Only the part pushing into the wall goes; the rest runs along it, free of friction.
        return into < 0 ? wanted - n * into : wanted;
    }
    return wanted;
}

void ThirdPersonController::FixedUpdate() {
    const float dt = Time::fixedDeltaTime;
    sinceJump_ += dt;
    if (Suspended()) {
        // Cleared so that no old move or turn is left while something else has the body.
        move_ = {};
        speed_ = turn_ = 0;
        return;
    }
    Rigidbody* rb = body_.get();
    CheckGround();
    move_ = ReadMove();
    const float mag = move_.magnitude();
    if (mag < 0.01f) {
        speed_ = 0;
    } else if (DrivingInput::touch()) {
        // On touch the stick's tilt sets the speed. With a threshold of 0.5, walking at 2 and
        // running at 5, a tilt of 0.25 gives 1 and 0.75 gives 3.5. The clamp keeps both divisors
        // above 0.
        const float thr = Mathf::Clamp(runThreshold, 0.05f, 0.99f);
        speed_ = mag < thr ? walkSpeed * mag / thr : Mathf::Lerp(walkSpeed, runSpeed, (mag - thr) / (1 - thr));
    } else {
        speed_ = PlayerControl::Step().walk ? walkSpeed : runSpeed;
    }
    // Sprinting needs full running speed first, so a half-tilted touch stick does not sprint.
    if (PlayerControl::Step().sprint && speed_ >= runSpeed - 1e-3f) speed_ = sprintSpeed;
    const Vector3 dir = mag >= 0.01f ? move_ / mag : Vector3{};
    const Vector3 wanted = dir * speed_;

    turn_ = 0;
    if (mag >= 0.01f) {
        const Quaternion now = rb->rotation();
        const Quaternion want = Quaternion::LookRotation(dir);
        const float maxStep = turnSpeed * dt;
        const float angle = Quaternion::Angle(now, want);
        if (angle > 0.01f && maxStep > 0) {
            Vector3 f = now * Vector3::forward();
            float side = Vector3::Dot(Vector3::Cross(f, dir), Vector3::up());
            // How hard the character turns, for the animator: positive to the right, and full
            // while at least one step's turn remains. At 360 degrees a second and 0.02 s a step is
            // 7.2 degrees, so 3.6 left gives 0.5.
            turn_ = Mathf::Clamp01(angle / maxStep) * (side >= 0 ? 1.0f : -1.0f);
            rb->MoveRotation(Quaternion::RotateTowards(now, want, maxStep));
        }
    }

    Vector3 v = rb->velocity();
    // Taken in the air as well, so a press made there is spent and does not wait for the landing.
    const bool jump = ConsumeJump();
    if (grounded_) {
        if (jump) {
            v = {wanted.x, jumpSpeed, wanted.z};
            grounded_ = false;
            sinceJump_ = 0;
        } else {
            // Along the ground's plane at the wanted speed; standing still does not slide.
            const Vector3 slid = SlideAlongWalls(wanted, dt);
            const float pace = slid.magnitude();
            Vector3 along = Vector3::ProjectOnPlane(slid, groundNormal_);
            // Projecting onto a slope shortens the vector, 4 m/s straight up 30 degrees to about
            // 3.46, so it is scaled back to the full pace.
            v = along.sqrMagnitude() > 1e-8f ? along.normalized() * pace : Vector3{};
            if (speed_ > 0) StepUp(dir);
        }
    } else if (mag >= 0.01f) {
        Vector3 planar{v.x, 0, v.z};
        // Moves a fraction of the way to the wanted velocity: an airControl of 2 over 0.02 s gives
        // 4 percent per step. The vertical speed is left to gravity, and without input the flight
        // keeps its course.
        planar = Vector3::Lerp(planar, wanted, airControl * dt);
        v.x = planar.x;
        v.z = planar.z;
    }
    rb->SetVelocity(v);
}

void ThirdPersonController::Update() {
    if (Suspended()) return;
    Animator* a = animator.get();
    if (!a) a = GetComponentInChildren<Animator>();
    if (!a || !a->controller()) return;
    const float dt = Time::deltaTime;
    Vector3 v = body_->velocity();
    const float s = Vector3{v.x, 0, v.z}.magnitude();
    // Standing to walking fills 0 to 0.5 and walking to running 0.5 to 1: with speeds 2 and 5,
    // moving at 3.5 gives 0.75. Sprinting is cut to 1 below.
    float forward = s <= walkSpeed ? 0.5f * s / std::max(0.01f, walkSpeed)
                                   : 0.5f + 0.5f * (s - walkSpeed) / std::max(0.01f, runSpeed - walkSpeed);
    forward = Mathf::Clamp01(forward);
    // Parameters are written only if named and present, so an animator may lack some of them.
    if (!forwardParameter.empty() && a->HasParameter(forwardParameter)) a->SetFloat(forwardParameter, forward, 0.1f, dt);
    if (!turnParameter.empty() && a->HasParameter(turnParameter)) a->SetFloat(turnParameter, turn_, 0.1f, dt);
    if (!jumpParameter.empty() && a->HasParameter(jumpParameter)) a->SetFloat(jumpParameter, grounded_ ? 0.0f : v.y);
    if (!groundedParameter.empty() && a->HasParameter(groundedParameter)) a->SetBool(groundedParameter, grounded_);
}

}  // namespace nh
