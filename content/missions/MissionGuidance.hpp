#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class GameManager;
class MapIconGraphic;
class MiniMapCanvas;
class RectTransform;
class Text;

// The streets as a graph for driving routes: junction centres (x, z) and the roads between them.
struct RoadGraph {
    std::vector<Vector2> junctions;
    struct Road {
        int from = -1, to = -1;
    };
    std::vector<Road> roads;

    // Points from `from` to `to` along the roads: onto the nearest road, junction to junction,
    // off at the road nearest the goal. Just the two ends when there are no roads.
    std::vector<Vector3> Route(const Vector3& from, const Vector3& to) const;
};

// What the player is asked to do now: the line of the mission's objectives and where to go.
struct GuidanceStep {
    // Index into the mission's objective lines; -1 when there is nothing to do.
    int instruction = -1;
    // What to reach or put down; null when the step has no place.
    GameObject* target = nullptr;
};

// Tells the player where the running mission wants them: the objective line on the HUD,
// a route on the mini-map (footpaths on foot, roads at the wheel) recomputed as the player
// moves, and a marker over the target, seen through buildings, with its distance.
class MissionGuidance : public Behaviour {
public:
    static inline MissionGuidance* instance = nullptr;

    // The objective line and the world marker with its distance; any may be missing.
    Ref<Text> objectiveText;
    // Shown and hidden with the line (its box); the line's own object when empty.
    Ref<GameObject> objectiveBox;
    Ref<RectTransform> worldMarker;
    Ref<Text> distanceText;
    Ref<MapIconGraphic> markerIcon;
    Ref<MiniMapCanvas> miniMap;
    RoadGraph roads;
    // The route is found again after this many seconds, or once the player has moved this far.
    float repathSeconds = 0.5f;
    float repathMetres = 4;
    // Canvas units kept between an off-screen marker and the screen's edge.
    float edgeMargin = 60;
    // Metres above the target's feet the marker floats.
    float markerHeight = 2.6f;

    // The step the running mission is on (its objective line and target).
    GuidanceStep Step(const GameManager& gm);
    // The route shown now, player first (empty when there is none).
    const std::vector<Vector3>& route() const { return route_; }
    const std::string& objective() const { return objective_; }
    // Flat metres from the player to the target; negative without a target.
    float distance() const { return distance_; }
    Vector3 targetPosition() const { return targetPos_; }
    bool hasTarget() const { return hasTarget_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Clear();
    void ShowObjective(bool on);
    void UpdateRoute(const Vector3& from, bool driving);
    void PlaceMarker(const Vector3& from);

    std::vector<Vector3> route_;
    std::string objective_;
    float distance_ = -1;
    Vector3 targetPos_;
    bool hasTarget_ = false;
    Vector3 lastFrom_, lastTarget_;
    float sinceRepath_ = 1e9f;
    bool lastDriving_ = false;
    // Per mission run: which mission and what the player has already done in it.
    Ref<GameObject> run_;
    bool reachedTeo_ = false;
    bool reachedBase_ = false;
};

}  // namespace nh
