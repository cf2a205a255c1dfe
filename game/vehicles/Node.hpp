#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Color.hpp"
#include "game/vehicles/TrafficMode.hpp"
#include "packages/driving/TrafficWaypoint.hpp"

namespace nh {

// One waypoint of a traffic lane; the traffic package builds its paths from these.
class Node : public Behaviour, public TrafficWaypoint {
public:
    Ref<Transform> previousNode;
    // The next node, or the path's way controller.
    Ref<Transform> nextNode;
    float widthDistance = 5;
    Color nodeColor{0, 1, 0, 1};
    TrafficMode trafficMode = TrafficMode::Go;
    std::string nodeState;
    std::string mode = "OneWay";
    std::string parentPath;
    bool firistNode = false;
    bool lastNode = false;
    bool trafficNode = false;

    // Checks the links once the node is created.
    void Awake() override;

    Transform* PreviousWaypoint() const override { return previousNode.get(); }
    Transform* NextWaypoint() const override { return nextNode.get(); }
    float LaneWidth() const override { return widthDistance; }
    int TrafficModeValue() const override { return int(trafficMode); }
    void SetTrafficModeValue(int value) override;
    bool IsOneWay() const override { return mode == "OneWay"; }
    bool IsFirstWaypoint() const override { return firistNode; }
    bool IsLastWaypoint() const override { return lastNode; }
    bool IsTrafficLightWaypoint() const override { return trafficNode; }
    const std::string& ParentPathName() const override { return parentPath; }
};

}  // namespace nh
