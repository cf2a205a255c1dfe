#pragma once
// Ray-cast wheels, for the physics world's step. Internal to engine/physics: it works on the
// Bullet side of the bodies.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

struct BodyHandle;
struct ColliderHandle;
struct PhysicsWorldImpl;
class WheelCollider;

// Each step, for one body at a time: every active WheelCollider casts its ray down its
// suspension, the springs push the body, then drive, brakes and side grip are solved as
// impulses at the grounded wheels together, over a few passes, so that no wheel's grip depends
// on its place in the list. A body may have any number of wheels.
class WheelSolver {
public:
    explicit WheelSolver(PhysicsWorldImpl& world) : world_(world) {}

    // Passes over the grounded wheels of a body when solving grip.
    static constexpr int kGripPasses = 4;
    // Share of the height between the road and the centre of mass at which tyre grip acts.
    static constexpr float kRollInfluence = 0.1f;

    void Simulate(BodyHandle* b, float dt);

private:
    // One wheel's ray this step.
    struct Ray {
        WheelCollider* w;
        Quaternion rot;
        Vector3 up, mount;
        btVector3 from, to;
        float radius, travelMax, reach, motor, brake;
        uint32_t mask;
    };
    // One grounded tyre.
    struct Contact {
        WheelCollider* w;
        btRigidBody* ground;
        Vector3 point, fwd, side;
        btVector3 rel;
        float radius, denomLong, denomLat, jDrive, jHold, maxLong, maxLat, slideLong, slideLat, stiffLat;
        float accLong = 0, accLat = 0;
        bool sliding = false;
    };

    void Gather(const BodyHandle* b);
    void Cast(const Ray& r, btCollisionWorld::ClosestRayResultCallback& hit) const;
    void Ground(BodyHandle* b, const Ray& r, const btCollisionWorld::ClosestRayResultCallback& hit, float sprung,
                float dt);
    void SolveGrip();
    void Finish(float dt);
    // A wheel off the ground: its motor and brake work against its own inertia alone.
    static void SpinFree(const Ray& r, float dt);

    PhysicsWorldImpl& world_;
    btRigidBody* body_ = nullptr;
    btVector3 com_;
    // Scratch, kept between bodies and steps so a step allocates nothing.
    std::vector<Ray> rays_;
    std::vector<const btCollisionObject*> near_;  // what the rays may hit: solids near the body
    std::vector<Contact> contacts_;
};

}  // namespace nh
