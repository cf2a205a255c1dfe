/*
 * Turns the active wheels of one body into forces and impulses on it, then writes spin, slip and
 * contact data back to each wheel. Simulate runs the rest in a fixed order: it builds the rays,
 * gathers nearby solids once, casts each ray, and hands a hit to Ground or a miss to SpinFree.
 * Ground leaves a contact that SolveGrip works on and Finish reads, so both must run after the
 * last ray. The steps share the scratch lists and the current body and centre of mass, which are
 * valid for one call only. Suspension is a force that Bullet integrates later, while grip is an
 * impulse that changes velocity at once.
 */
#include "engine/physics/WheelSolver.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace nh {

namespace {

// Entry fraction of the segment from + d * [0, 1] into the box |p| <= half, in the box's frame;
// false when it misses, starts inside, or enters no earlier than `before`. axis and sign name the
// face it enters by.
bool EnterBox(const btVector3& from, const btVector3& d, const btVector3& half, btScalar before, btScalar& fraction,
              int& axis, btScalar& sign) {
    // The line is cut against three pairs of faces; it is inside the box between the latest entry
    // and the earliest exit.
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    axis = -1;
    for (int k = 0; k < 3; ++k) {
        // Parallel to this pair of faces: dividing would blow up, so the start alone decides
        // whether the line can meet the box.
        if (std::fabs(d[k]) < SIMD_EPSILON) {
            if (std::fabs(from[k]) > half[k]) return false;
            continue;
        }
        const btScalar inv = btScalar(1) / d[k];
        btScalar t0 = (-half[k] - from[k]) * inv, t1 = (half[k] - from[k]) * inv;
        btScalar s = -1;  // moving up the axis, it comes in through the low face
        // Example: starting at 2 with half 0.5 and d = -4 gives t0 = 0.625 and t1 = 0.375; the
        // swap makes 0.375 the entry, through the high face.
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = k;
            sign = s;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    // No axis is set when the segment has practically no length. A negative entry means the start
    // is inside the box or past it. fraction is written only on success, but axis and sign may
    // have changed on a miss.
    if (axis < 0 || enter < 0 || enter > 1 || enter >= before) return false;
    fraction = enter;
    return true;
}

// Whether the segment from + d * [0, before) meets an axis-aligned box.
bool CrossesAabb(const btVector3& from, const btVector3& d, const btVector3& lo, const btVector3& hi, btScalar before) {
    // Entry starts at 0, so a segment that begins inside the bounds counts as crossing, unlike in
    // EnterBox; the shape within may still lie ahead.
    btScalar enter = 0, exit = before;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < SIMD_EPSILON) {
            if (from[k] < lo[k] || from[k] > hi[k]) return false;
            continue;
        }
        const btScalar inv = btScalar(1) / d[k];
        btScalar t0 = (lo[k] - from[k]) * inv, t1 = (hi[k] - from[k]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    return true;
}

// The solid objects whose bounds meet a box, on the layers of mask, leaving out one body's own.
struct GatherNear : btBroadphaseAabbCallback {
    GatherNear(const BodyHandle* self, uint32_t mask, std::vector<const btCollisionObject*>& out)
        : self(self), mask(mask), out(out) {}
    const BodyHandle* self;
    uint32_t mask;
    std::vector<const btCollisionObject*>& out;
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysObject* p = UserOf(o);
        // Objects without a PhysObject are dropped here, which is why Cast can use UserOf without
        // a null test.
        if (p && p->body != self && !p->trigger && p->collidable && (p->layerBits & mask)) out.push_back(o);
        return true;
    }
};

// Bullet wants the point as an offset from the centre of mass, in world axes. A null body stands
// for ground that does not move.
Vector3 GroundVelocity(btRigidBody* g, const Vector3& p) {
    return g ? FromBt(g->getVelocityInLocalPoint(ToBt(p) - g->getCenterOfMassPosition())) : Vector3{};
}

}  // namespace

void WheelSolver::Simulate(BodyHandle* b, float dt) {
    rays_.clear();
    for (ColliderHandle* h : b->wheels) {
        auto* w = static_cast<WheelCollider*>(h->collider);
        if (!w->isActiveAndEnabled()) continue;
        Transform* t = w->transform();
        Ray r;
        r.w = w;
        r.rot = t->rotation();
        r.up = r.rot * Vector3::up();
        r.mount = t->TransformPoint(w->center);
        // The floor keeps the later divisions by radius finite and the ray longer than zero.
        r.radius = std::max(0.01f, std::isfinite(w->radius) ? w->radius : 0.5f);
        r.travelMax = std::max(0.0f, std::isfinite(w->suspensionDistance) ? w->suspensionDistance : 0.0f);
        // The ray ends where the tyre's lowest point sits at full travel: 0.3 + 0.5 = 0.8 m with
        // the default sizes.
        r.reach = r.travelMax + r.radius;
        r.from = ToBt(r.mount);
        r.to = ToBt(r.mount - r.up * r.reach);
        r.motor = std::isfinite(w->motorTorque) ? w->motorTorque : 0.0f;
        r.brake = std::isfinite(w->brakeTorque) ? std::fabs(w->brakeTorque) : 0.0f;
        // The clamp keeps the row index within 0 to 31 whatever the layer holds.
        r.mask = world_.matrix[size_t(std::clamp(w->gameObject()->layer, 0, 31))];
        rays_.push_back(r);
    }
    if (rays_.empty()) return;
    body_ = b->body.get();
    com_ = body_->getCenterOfMassPosition();
    // Active wheels share the mass equally, airborne ones included: 1200 kg on four wheels is 300
    // kg each.
    const float sprung = b->mass / float(rays_.size());
    Gather(b);
    contacts_.clear();
    // Ground's forces do not alter the body's velocity until Bullet integrates them, so every
    // wheel here sees the same motion whatever its place in the list.
    for (const Ray& r : rays_) {
        btCollisionWorld::ClosestRayResultCallback hit(r.from, r.to);
        Cast(r, hit);
        if (hit.hasHit())
            Ground(b, r, hit, sprung, dt);
        else
            SpinFree(r, dt);
    }
    SolveGrip();
    Finish(dt);
    // A sleeping body would not be moved by the forces. This also restarts its sleep timer, so a
    // body with a wheel on the ground stays awake.
    if (!contacts_.empty()) body_->activate(true);
}

// One look-up of the broadphase for all the body's wheels, in place of one per wheel.
void WheelSolver::Gather(const BodyHandle* b) {
    // One box around all rays and the union of their masks; rays_ must not be empty. The result is
    // too wide for a single wheel, so Cast filters again by the ray's own mask.
    btVector3 lo = rays_[0].from, hi = rays_[0].from;
    uint32_t mask = 0;
    for (const Ray& r : rays_) {
        lo.setMin(r.from);
        lo.setMin(r.to);
        hi.setMax(r.from);
        hi.setMax(r.to);
        mask |= r.mask;
    }
    near_.clear();
    GatherNear gather(b, mask, near_);
    world_.world.getBroadphase()->aabbTest(lo, hi, gather);
}

// The closest solid hit along a wheel's ray. Boxes, the usual ground and kerb, are met exactly
// by their faces; other shapes go through Bullet's own ray test.
void WheelSolver::Cast(const Ray& r, btCollisionWorld::ClosestRayResultCallback& hit) const {
    hit.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // millimetre-exact on convex shapes
    const btVector3 d = r.to - r.from;
    for (const btCollisionObject* o : near_) {
        if (!(UserOf(o)->layerBits & r.mask)) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& pose = o->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btMatrix3x3& basis = pose.getBasis();
            const btVector3 localFrom = (r.from - pose.getOrigin()) * basis;  // basis^T (from - origin)
            const btVector3 localD = d * basis;
            // Bullet stores a box's extents less its collision margin; adding it back gives the
            // true faces.
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            btScalar fraction = 0, sign = 0;
            int axis = -1;
            // The best fraction so far is the limit, so only a nearer face overwrites the hit and
            // the order of near_ matters only for ties.
            if (!EnterBox(localFrom, localD, half, hit.m_closestHitFraction, fraction, axis, sign)) continue;
            hit.m_closestHitFraction = fraction;
            hit.m_collisionObject = o;
            // The basis column is the box's axis in world space, and sign turns it to point out of
            // the face that was entered.
            hit.m_hitNormalWorld = basis.getColumn(axis) * sign;
            hit.m_hitPointWorld.setInterpolate3(r.from, r.to, fraction);
            continue;
        }
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (!proxy || !CrossesAabb(r.from, d, proxy->m_aabbMin, proxy->m_aabbMax, hit.m_closestHitFraction)) continue;
        // This test reports into the same callback and lowers its closest fraction on a nearer
        // hit, so boxes and other shapes compete on one scale.
        btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), r.from),
                                        btTransform(btMatrix3x3::getIdentity(), r.to),
                                        const_cast<btCollisionObject*>(o), shape, pose, hit);
    }
}

// A wheel on the ground: its suspension pushes the body now; its tyre joins the grip solve.
void WheelSolver::Ground(BodyHandle* b, const Ray& r, const btCollisionWorld::ClosestRayResultCallback& hit,
                         float sprung, float dt) {
    WheelCollider* w = r.w;
    const Vector3& up = r.up;
    // With reach 0.8 and radius 0.5, a hit at fraction 0.75 is 0.6 m away: travel 0.1, compression
    // 0.2. Ground closer than the radius clamps travel to 0, full compression.
    const float dist = hit.m_closestHitFraction * r.reach;
    const float travel = std::clamp(dist - r.radius, 0.0f, r.travelMax);
    const float compression = r.travelMax - travel;
    w->travel_ = travel;
    w->grounded_ = true;
    const Vector3 point = FromBt(hit.m_hitPointWorld);
    const Vector3 normal = FromBt(hit.m_hitNormalWorld).normalized();
    PhysObject* groundObj = UserOf(hit.m_collisionObject);
    // Only another dynamic body counts as moving ground; for anything else the velocity is taken
    // as zero and no impulse is returned.
    btRigidBody* ground = groundObj && groundObj->body && groundObj->body != b && groundObj->dynamic
                              ? groundObj->body->body.get() : nullptr;

    // Suspension: carries the sprung weight at the target travel, spring and damper around it.
    const Vector3 wheelCentre = r.mount - up * travel;
    Vector3 vMount = FromBt(body_->getVelocityInLocalPoint(ToBt(wheelCentre) - com_)) - GroundVelocity(ground, wheelCentre);
    // Positive while the body sinks towards the ground, so the damper adds load on compression and
    // takes it away on rebound.
    float compressionSpeed = -Vector3::Dot(vMount, up);
    const JointSpring& sp = w->suspensionSpring;
    // A target of 0.5 on 0.3 m of travel rests at 0.15 m of compression. At 0.2 m a spring of
    // 20000 then adds 1000 N to the weight.
    float restCompression = (1.0f - Mathf::Clamp01(sp.targetPosition)) * r.travelMax;
    float weight = sprung * std::max(0.0f, -Vector3::Dot(world_.gravity, up));
    float spring = std::isfinite(sp.spring) ? std::max(0.0f, sp.spring) : 0.0f;
    float damper = std::isfinite(sp.damper) ? std::max(0.0f, sp.damper) : 0.0f;
    float load = weight + spring * (compression - restCompression) + damper * compressionSpeed;
    if (!std::isfinite(load)) load = 0;
    // The suspension can push but never pull the body down. The upper bound limits the damper's
    // share in a hard landing.
    load = std::clamp(load, 0.0f, weight * 20.0f + spring * r.travelMax * 4.0f);
    body_->applyForce(ToBt(up * load), ToBt(wheelCentre) - com_);

    Contact& c = contacts_.emplace_back();
    c.w = w;
    c.ground = ground;
    c.point = point;
    c.radius = r.radius;
    const Quaternion& rot = r.rot;
    const Vector3 steered = Quaternion::AngleAxis(w->steerAngle, up) * (rot * Vector3::forward());
    // The steered heading is laid into the ground plane, so drive and brakes do not push into or
    // off the surface. When it is nearly along the normal nothing is left to normalise, and the
    // unsteered forward is used.
    c.fwd = (steered - normal * Vector3::Dot(steered, normal)).normalized();
    if (c.fwd.sqrMagnitude() < 0.5f) c.fwd = rot * Vector3::forward();
    c.side = Vector3::Cross(normal, c.fwd).normalized();
    // Grip acts nearly at the height of the centre of mass, as a tyre's compliance would
    // make it: applied at the road it would rock the body on its springs and roll it over.
    Vector3 rel = point - FromBt(com_);
    // Keeps a tenth of the height: with the centre of mass 0.6 m above the road, grip acts 0.06 m
    // below it.
    rel -= up * (Vector3::Dot(rel, up) * (1.0f - kRollInfluence));
    c.rel = ToBt(rel);
    // The speed gained at the point per unit of impulse, so minus speed over this value is the
    // impulse that stops the motion. The ground's own mass is not counted.
    c.denomLong = body_->computeImpulseDenominator(com_ + c.rel, ToBt(c.fwd));
    c.denomLat = body_->computeImpulseDenominator(com_ + c.rel, ToBt(c.side));
    // Torque over radius is force at the tread, and times dt an impulse: 200 Nm at 0.5 m over 0.02
    // s gives 8 Ns.
    c.jDrive = r.motor / r.radius * dt;
    c.jHold = (r.brake / r.radius + 0.01f * load) * dt;  // brakes plus rolling resistance
    const WheelFrictionCurve& ff = w->forwardFriction;
    const WheelFrictionCurve& sf = w->sidewaysFriction;
    // The most impulse the tyre can pass on this step: 3000 N for 0.02 s at a coefficient of 1
    // gives 60 Ns.
    c.maxLong = load * dt * std::max(0.0f, ff.extremumValue * ff.stiffness);
    c.maxLat = load * dt * std::max(0.0f, sf.extremumValue * sf.stiffness);
    // The share of grip left once sliding, 0.5 with the default forward curve; the clamp keeps a
    // sliding tyre from gripping better than a holding one.
    c.slideLong = ff.extremumValue > 0 ? std::clamp(ff.asymptoteValue / ff.extremumValue, 0.0f, 1.0f) : 0.0f;
    c.slideLat = sf.extremumValue > 0 ? std::clamp(sf.asymptoteValue / sf.extremumValue, 0.0f, 1.0f) : 0.0f;
    c.stiffLat = std::max(0.0f, sf.stiffness);
    // The slip fields are left to Finish, since they depend on the velocity after the grip solve.
    w->hit_.point = point;
    w->hit_.normal = normal;
    w->hit_.forwardDir = c.fwd;
    w->hit_.sidewaysDir = c.side;
    w->hit_.force = load;
    ColliderHandle* groundCollider = world_.Resolve(hit.m_collisionObject, -1);
    w->hit_.collider = groundCollider ? groundCollider->collider : nullptr;
}

// Tyre grip: drive, brakes and side grip as impulses at the contacts, within each load's grip.
void WheelSolver::SolveGrip() {
    for (int pass = 0; pass < kGripPasses; ++pass) {
        for (Contact& c : contacts_) {
            Vector3 v = FromBt(body_->getVelocityInLocalPoint(c.rel)) - GroundVelocity(c.ground, c.point);
            float vLong = Vector3::Dot(v, c.fwd);
            float vLat = Vector3::Dot(v, c.side);
            // Works on the step's running total, so a later pass can take back impulse that an
            // earlier one gave too much of.
            float wantLong = c.accLong + (c.denomLong > 0 ? -vLong / c.denomLong : 0.0f);
            // Holding works either way around the drive: with jDrive 8 and jHold 3 the total stays
            // within 5 to 11. Without drive, brakes can stop the body but not push it backwards.
            wantLong = std::clamp(wantLong, c.jDrive - c.jHold, c.jDrive + c.jHold);
            float wantLat = c.accLat + (c.denomLat > 0 ? -vLat / c.denomLat * c.stiffLat : 0.0f);
            // Both directions share one ellipse of grip. Wanting 48 of 60 each way gives q = 1.28,
            // so the tyre slides: both shrink by 0.884, then by their sliding shares, to about 21
            // and 32 with shares of 0.5 and 0.75. With no grip at all the huge q scales any demand
            // to almost nothing.
            float q = (c.maxLong > 0 ? (wantLong / c.maxLong) * (wantLong / c.maxLong) : (wantLong != 0 ? 1e9f : 0.0f)) +
                      (c.maxLat > 0 ? (wantLat / c.maxLat) * (wantLat / c.maxLat) : (wantLat != 0 ? 1e9f : 0.0f));
            c.sliding = q > 1.0f;
            if (c.sliding) {
                float s = 1.0f / std::sqrt(q);
                wantLong *= s * c.slideLong;
                wantLat *= s * c.slideLat;
            }
            if (!std::isfinite(wantLong) || !std::isfinite(wantLat)) continue;
            // Only the change since the last pass is applied; the earlier part is already in the
            // body's velocity.
            Vector3 j = c.fwd * (wantLong - c.accLong) + c.side * (wantLat - c.accLat);
            c.accLong = wantLong;
            c.accLat = wantLat;
            body_->applyImpulse(ToBt(j), c.rel);
            if (c.ground) c.ground->applyImpulse(ToBt(-j), ToBt(c.point) - c.ground->getCenterOfMassPosition());
        }
    }
}

// Wheel spin and slip from the body's motion after the grip solve.
void WheelSolver::Finish(float dt) {
    for (const Contact& c : contacts_) {
        WheelCollider* w = c.w;
        Vector3 v = FromBt(body_->getVelocityInLocalPoint(c.rel)) - GroundVelocity(c.ground, c.point);
        float vAfter = Vector3::Dot(v, c.fwd);
        // A driven wheel that loses grip spins faster than the ground moves.
        float spin = c.sliding && std::fabs(c.jDrive) > std::fabs(c.accLong)
                         ? (c.jDrive - c.accLong) / std::max(1e-3f, c.maxLong) : 0.0f;
        // Pure rolling at 10 m/s on a 0.5 m radius is 20 rad/s. Drive that grip did not take up
        // adds to it: (90 - 30) / 60 gives 1 rad/s more, which the next line turns into 0.5 m/s of
        // slip.
        w->angularVelocity_ = vAfter / c.radius + spin;
        w->hit_.forwardSlip = w->angularVelocity_ * c.radius - vAfter;
        w->hit_.sidewaysSlip = Vector3::Dot(v, c.side);
        // fmod keeps the sign, so a wheel rolling backwards holds an angle between -360 and 0.
        w->spinDegrees_ = std::fmod(w->spinDegrees_ + w->angularVelocity_ * dt * Mathf::Rad2Deg, 360.0f);
    }
}

void WheelSolver::SpinFree(const Ray& r, float dt) {
    WheelCollider* w = r.w;
    w->grounded_ = false;
    // With nothing under it the wheel hangs at full travel, and the cleared hit drops the old
    // collider pointer.
    w->travel_ = r.travelMax;
    w->hit_ = WheelHit{};
    // A solid disc, half m r squared: 20 kg at 0.5 m gives 2.5. The floors keep the divisions
    // below finite.
    float inertia = std::max(0.01f, 0.5f * std::max(0.1f, w->mass) * r.radius * r.radius);
    float omega = w->angularVelocity_ + r.motor / inertia * dt;
    float braking = r.brake / inertia * dt;
    // Brakes stop the wheel exactly at zero instead of reversing it: if they can take 2 rad/s this
    // step, 1.5 becomes 0 and 5 becomes 3.
    omega = std::fabs(omega) <= braking ? 0.0f : omega - std::copysign(braking, omega);
    // Dividing, rather than subtracting a share, cannot flip the sign however large the rate or
    // dt.
    omega /= 1 + std::max(0.0f, w->wheelDampingRate) * dt;
    w->angularVelocity_ = omega;
    w->spinDegrees_ = std::fmod(w->spinDegrees_ + omega * dt * Mathf::Rad2Deg, 360.0f);
}

}  // namespace nh
