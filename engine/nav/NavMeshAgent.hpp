#pragma once
#include <cstdint>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class NavSystem;

// Walks its object over the navmesh as a member of the shared crowd. While enabled and on the mesh it
// owns the object's position (and yaw, with updateRotation); disabling takes it out of the crowd and
// drops its path; enabling puts it back where its transform is.
class NavMeshAgent : public Behaviour {
public:
    ~NavMeshAgent() override;

    float speed = 3.5f;          // metres per second
    float acceleration = 8.0f;   // metres per second squared
    float angularSpeed = 120.0f; // degrees per second
    // Metres from the destination at which the agent halts.
    float stoppingDistance = 0.0f;
    float radius = 0.5f;   // metres
    float height = 2.0f;   // metres
    // Halts the agent (it slows down at `acceleration`) and keeps its path for Resume.
    bool isStopped = false;
    // Slows down ahead of the destination so it halts there rather than overshooting.
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;

    // Asks for a path; the request is served within a few frames. False when the agent is
    // disabled or not on the navmesh.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }
    void SetStopped(bool stopped) { isStopped = stopped; }
    // Forgets the destination; the agent slows to a halt.
    void ResetPath();
    // Moves the agent to the nearest mesh point by `pos` without walking; drops the path.
    bool Warp(const Vector3& pos);

    bool isOnNavMesh() const;
    // Metres per second, world space.
    Vector3 velocity() const { return velocity_; }
    // Metres along the path to the destination; infinity while the path is being computed.
    float remainingDistance() const;
    bool hasPath() const { return hasPath_; }
    bool pathPending() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;

    bool registered_ = false;
    int crowdIndex_ = -1;        // -1: not in the crowd (off the mesh or disabled)
    bool hasDestination_ = false;
    bool requestQueued_ = false;
    bool crowdPending_ = false;
    bool hasPath_ = false;
    Vector3 destination_{};
    Vector3 velocity_{};
    Vector3 writtenPosition_{};
    float remaining_ = 0;
    float brakeSpeed_ = -1;      // < 0: no limit
    float stepTime_ = 0;         // game seconds since the crowd last stepped it
    bool stepNow_ = false;
    uint32_t requestSerial_ = 0;
    uint32_t writtenVersion_ = 0;
    uint32_t placeTriedVersion_ = 0;
    // Parameters last given to the crowd.
    float appliedSpeed_ = -1, appliedAccel_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

}  // namespace nh
