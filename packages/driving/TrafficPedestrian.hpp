#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"

namespace nh {

class Animator;
class Collider;
class NavMeshAgent;
class Rigidbody;

// A traffic walker: strolls from point to point of a walk path (round a block it loops, along
// one side it turns back at the ends). Walks with its NavMeshAgent when it is on a navmesh,
// else steps its transform straight at the points.
class TrafficPedestrian : public Behaviour {
public:
    // Metres per second, and metres from a point at which it heads for the next.
    float walkSpeed = 1.3f;
    float reachDistance = 1.4f;
    // Beyond this many metres from the traffic's focus its collider is off: a trigger touching
    // the ground costs a contact test every physics step, and nothing out there looks for it.
    // Its body, if any, is kinematic meanwhile: with nothing to stand on it would fall for good.
    float colliderDistance = 70;

    // Starts at point `index` of `path` and heads for the next one (the previous with `reverse`).
    void SetPath(Transform* path, int index, bool reverse = false);

    // Another behaviour (a fleeing civilian) steers the agent for a while: the walker stops
    // steering it until the agent is handed back, then walks on from the nearest point.
    void ReleaseAgent();
    void ReclaimAgent();
    bool ownsAgent() const { return ownsAgent_; }

    void Start() override;
    void Update() override;

private:
    void NextPoint();
    Transform* Target() const;

    Ref<Transform> path_;
    Ref<NavMeshAgent> agent_;
    Ref<Collider> collider_;
    Ref<Animator> animator_;
    Ref<Rigidbody> body_;
    bool bodyWasKinematic_ = false;
    float colliderClock_ = 0;
    int index_ = 0;
    int dir_ = 1;
    bool loop_ = false;
    bool useAgent_ = false;
    int sentIndex_ = -1;
    float placeTries_ = 0;
    bool ownsAgent_ = true;
};

}  // namespace nh
