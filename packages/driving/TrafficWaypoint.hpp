#pragma once
#include <string>

namespace nh {

class Transform;

// What the traffic package reads of a lane waypoint. The game's node data implements it,
// so the package never sees game headers.
class TrafficWaypoint {
public:
    virtual ~TrafficWaypoint() = default;

    // The waypoint before this one on its path (null for none).
    virtual Transform* PreviousWaypoint() const = 0;
    // The waypoint after this one, or the way controller that ends the path.
    virtual Transform* NextWaypoint() const = 0;
    // Width of the lane band around the waypoint, metres.
    virtual float LaneWidth() const = 0;
    // 1 go, 2 wait, 3 stop.
    virtual int TrafficModeValue() const = 0;
    virtual void SetTrafficModeValue(int value) = 0;
    virtual bool IsOneWay() const = 0;
    virtual bool IsFirstWaypoint() const = 0;
    virtual bool IsLastWaypoint() const = 0;
    // At a traffic light: its mode follows the light.
    virtual bool IsTrafficLightWaypoint() const = 0;
    virtual const std::string& ParentPathName() const = 0;
};

}  // namespace nh
