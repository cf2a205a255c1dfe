/*
 * Checks a lane waypoint's links when it is created, and accepts a traffic mode given as a number
 * only if it is one of the known modes.
 */
#include "game/vehicles/Node.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "packages/driving/WayController.hpp"

namespace nh {

void Node::Awake() {
    if (!previousNode) Log::Error("previousNode is missing on : ", parentPath, " Node ", gameObject()->name);
    if (!nextNode) {
        Log::Error("NextNode is missing on : ", parentPath, " Node ", gameObject()->name);
        return;
    }
    // Looks into the next node, hence the return above when there is none; a missing previous node
    // is only logged.
    nodeState = nextNode->gameObject()->GetComponent<WayController>() ? "NextPoint" : "PreviousPoint";
}

void Node::SetTrafficModeValue(int value) {
    // Unknown values would leave the lane in no state the traffic understands.
    if (value < int(TrafficMode::Go) || value > int(TrafficMode::Stop)) return;
    trafficMode = TrafficMode(value);
}

}  // namespace nh
