/*
 * Checks a lane node from two sides: how it judges its links when it wakes, and how the driving
 * package sees it through TrafficWaypoint. The fixture creates the node inside a build bracket,
 * and the link table sends each row down that one path with neighbours present or absent,
 * comparing the log and nodeState. The last test reads and writes a node through the waypoint
 * view, ending with a neighbour that has been destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/vehicles/Node.hpp"
#include "packages/driving/WayController.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class NodeTest : public testing::EngineFixture {
protected:
    // A node on path "Path_A" whose links are set before it wakes, as a scene builder does.
    Node* MakeNode(Transform* previous, Transform* next) {
        // AddComponent alone could wake the node while both links are still null, so EndBuild has
        // to come after the last assignment.
        engine().BeginBuild();
        GameObject* go = Make("Node_3");
        auto* n = go->AddComponent<Node>();
        n->parentPath = "Path_A";
        n->previousNode = previous;
        n->nextNode = next;
        engine().EndBuild();
        return n;
    }
};

TEST_F(NodeTest, DefaultsMatchANewLaneNode) {
    Node* n = Make("Loose")->AddComponent<Node>();
    EXPECT_EQ(n->widthDistance, 5);
    EXPECT_EQ(n->trafficMode, TrafficMode::Go);
    EXPECT_EQ(n->mode, "OneWay");
    EXPECT_EQ(n->nodeColor, (Color{0, 1, 0, 1}));
    EXPECT_FALSE(n->firistNode || n->lastNode || n->trafficNode);
    EXPECT_EQ(int(TrafficMode::Wait), 2);
    EXPECT_EQ(int(TrafficMode::Stop), 3);
}

struct LinkCase {
    const char* name;
    // nextIsWay chooses the neighbour's component as well as its name, but does not reach the node
    // while next is false, since null is passed then.
    bool previous, next, nextIsWay;
    bool logsPrevious, logsNext;
    const char* state;
};

class NodeLinkTest : public NodeTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(NodeLinkTest, ChecksLinksWhenCreated) {
    const LinkCase& c = GetParam();
    GameObject* prev = Make("Node_2");
    GameObject* next = Make(c.nextIsWay ? "Way_Path_A" : "Node_4");
    if (c.nextIsWay) next->AddComponent<WayController>();
    // Opened before MakeNode, because the messages are logged while the node is being created.
    Log::Capture cap;
    Node* n = MakeNode(c.previous ? prev->transform() : nullptr, c.next ? next->transform() : nullptr);
    EXPECT_EQ(cap.Contains("previousNode is missing on : Path_A Node Node_3"), c.logsPrevious);
    EXPECT_EQ(cap.Contains("NextNode is missing on : Path_A Node Node_3"), c.logsNext);
    EXPECT_EQ(n->nodeState, c.state);
}

// The state follows the next link alone: a plain node there gives PreviousPoint, and a
// WayController gives NextPoint even with the previous link missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeLinkTest,
    ::testing::Values(LinkCase{"LinkedToNode", true, true, false, false, false, "PreviousPoint"},
                      LinkCase{"LinkedToWay", true, true, true, false, false, "NextPoint"},
                      LinkCase{"NoPrevious", false, true, true, true, false, "NextPoint"},
                      LinkCase{"NoNext", true, false, false, false, true, ""},
                      LinkCase{"NoLinks", false, false, false, true, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, TrafficPackageReadsTheNodeThroughItsWaypointView) {
    GameObject* prev = Make("Node_2");
    GameObject* way = Make("Way_Path_A");
    way->AddComponent<WayController>();
    Node* n = MakeNode(prev->transform(), way->transform());
    n->widthDistance = 3.5f;
    n->lastNode = true;
    n->trafficNode = true;
    // The view is found on the node's own object and works on the node's data: 3 written through
    // it reads back from n as TrafficMode::Stop.
    auto* w = n->gameObject()->GetComponent<TrafficWaypoint>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PreviousWaypoint(), prev->transform());
    EXPECT_EQ(w->NextWaypoint(), way->transform());
    EXPECT_FLOAT_EQ(w->LaneWidth(), 3.5f);
    EXPECT_TRUE(w->IsOneWay() && w->IsLastWaypoint() && w->IsTrafficLightWaypoint());
    EXPECT_FALSE(w->IsFirstWaypoint());
    EXPECT_EQ(w->ParentPathName(), "Path_A");
    w->SetTrafficModeValue(3);
    EXPECT_EQ(n->trafficMode, TrafficMode::Stop);
    // Values outside the enumeration are refused rather than stored.
    w->SetTrafficModeValue(7);
    EXPECT_EQ(w->TrafficModeValue(), 3);
    // A destroyed neighbour reads as missing, not as a dangling pointer.
    Destroy(prev);
    StepFrames(1);
    EXPECT_EQ(w->PreviousWaypoint(), nullptr);
}

}  // namespace
}  // namespace nh
