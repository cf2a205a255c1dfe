#pragma once
#include <deque>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class Collider;
class TrafficWaypoint;
class VehicleController;

// The AI of a traffic car: drives its VehicleController along the waypoint paths (next or,
// on two-way paths, previous links), holds the middle of its lane, takes a way controller's
// next path at the end of each path, slows and stops behind whatever is ahead (a sphere cast
// on the vehicle and pedestrian layers, and the player), waits at Wait and Stop waypoints and
// backs out when wedged against something.
class TrafficDriver : public Behaviour {
public:
    enum class State {
        Driving,
        Following,  // held back by something ahead
        Signal,     // waiting at a Wait or Stop waypoint
        Player,     // held back by the player
        Recovering, // backing out after getting wedged
        Arrived,    // the path ended with nowhere to go
    };

    // km/h on the straight, and through turns and junction crossings.
    float cruiseSpeed = 42;
    float turnSpeed = 20;
    // Metres of the arc a right turn takes round a junction's corner.
    float rightTurnRadius = 5.0f;
    // Sideways acceleration taken through turns, m/s^2.
    float lateralGrip = 3.0f;
    // Metres kept to the car ahead when stopped behind it, and seconds of headway when moving.
    float stopGap = 2.5f;
    float headway = 1.1f;
    // Comfortable braking, m/s^2.
    float braking = 4.0f;
    // Layers the forward cast looks for (vehicles, police cars, people); the traffic manager
    // sets them from its layers.
    int obstacleMask = 0;
    // Layers of people, whose bodies may be triggers only: a second cast sees their triggers.
    int pedestrianMask = 0;
    // Seconds between forward casts (they are spread over the cars).
    float senseInterval = 0.1f;
    // Take the way back at a dead end (only where there is room to turn); otherwise the car
    // stops at the end of the path and the manager takes it away once nobody sees it.
    bool turnBackAtDeadEnds = false;
    // Police cars drive a little faster and never stop for amber.
    bool police = false;

    // Starts at `waypoint` (a TrafficWaypoint's transform), heading for its next link; `backward`
    // follows the previous links instead (two-way paths only).
    void SetRoute(Transform* waypoint, bool backward = false);
    // Restarts the car's own random stream. The manager seeds each car by its spawn count, so
    // what traffic does does not hang on how many other objects the scene holds.
    void SetSeed(uint64_t seed);

    State state() const { return state_; }
    // Waiting for a light: at a Wait or Stop waypoint, or queued behind a car that is.
    bool HeldBySignal() const { return HeldBySignal(0); }
    // The waypoint it is heading for, or null once the route has run out.
    Transform* targetWaypoint() const;
    // Metres from the middle of its lane.
    float laneOffset() const { return laneOffset_; }
    // Off its lane by more than a lane width, or the route ran out: the manager takes it away.
    bool lost() const { return lost_; }
    // Seconds it has wanted to move but stood still (waiting at lights does not count).
    float stuckSeconds() const { return stuck_; }
    // Moved along its lane without wheel physics (far from the player and unseen).
    bool onRails() const { return onRails_; }
    // The player took the car: the AI is done with it for good and leaves it where it is left.
    bool takenByPlayer() const { return taken_; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    struct RoutePoint {
        Vector3 position;
        Ref<Transform> node;             // null for the points of a junction crossing
        TrafficWaypoint* waypoint = nullptr;  // valid while `node` is alive
        float width = 3.5f;
        bool crossing = false;
        float radius = 0;  // of the arc it lies on, metres (0: straight)
    };

    bool HeldBySignal(int depth) const;
    void Refill();
    bool Extend();
    void Push(Transform* node, bool crossing, const Vector3& travel);
    void Advance(const Vector3& pos);
    Vector3 PointAhead(const Vector3& pos, float metres) const;
    float SpeedLimit(const Vector3& pos, float speedMs);
    void Sense(const Vector3& pos, const Vector3& fwd);
    // The junction crossing ahead: points along it (and a little of the lane it leads into)
    // with their path distance from the car, and the distance to where it ends.
    struct CrossingPlan {
        std::vector<Vector3> points;
        std::vector<float> along;
        float toExit = 0;
    };
    bool PlanCrossing(const Vector3& pos, CrossingPlan& out) const;
    void YieldAtCrossing(const Vector3& pos);
    void UpdateRails(const Vector3& pos, float speedMs);
    bool BodyNear(float margin, float seconds) const;
    void LeaveRails();
    void DriveOnRails(const Vector3& pos, const Vector3& fwd, float want, float dt);

    Ref<VehicleController> car_;
    std::deque<RoutePoint> route_;
    Vector3 from_{};
    Ref<Transform> genNode_;
    bool backward_ = false;
    bool routeEnded_ = false;

    State state_ = State::Driving;
    Ref<TrafficDriver> blocker_;
    Ref<Transform> amberStop_;  // the amber light it chose to stop at
    float obstacleGap_ = 1e9f;    // metres to what the cast found, from the front bumper
    float obstacleSpeed_ = 0;     // its speed along our way, m/s
    bool obstacleIsPlayer_ = false;
    float senseClock_ = 0;
    float halfLength_ = 2.2f, halfWidth_ = 0.9f;
    float laneOffset_ = 0, laneWidth_ = 3.5f;
    float stuck_ = 0, wedged_ = 0, recover_ = 0, lostClock_ = 0;
    bool lost_ = false;
    bool onRails_ = false;
    bool bodyNear_ = false;  // another body close enough to leave the rails for, at the last look
    bool taken_ = false;
    float railSpeed_ = 0;  // m/s while on rails
    float railClock_ = 0;
    // Triggers switched off while on rails (nobody is near enough to walk into them).
    std::vector<Ref<Collider>> sleepingTriggers_;
    RandomSource rng_;
};

}  // namespace nh
