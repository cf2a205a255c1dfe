#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/vehicles/Node.hpp"

namespace nh {

// Cycles the lights of one junction: the north-south lanes and the east-west lanes take
// turns, with amber and a short all-red between. The last node of each incoming lane
// follows its light (Go on green, Wait on amber, Stop on red).
class TrafficLightController : public Behaviour {
public:
    enum Axis { NorthSouth = 0, EastWest = 1 };
    enum class Phase { Green, Amber, Red };

    float greenSeconds = 14;
    float amberSeconds = 3;
    float allRedSeconds = 1.5f;
    // Seconds into the cycle at the start, so neighbouring junctions do not switch together.
    float offset = 0;

    std::vector<Ref<Node>> nodes[2];
    std::vector<Ref<MeshRenderer>> red[2], amber[2], green[2];

    float cycleLength() const { return 2 * (greenSeconds + amberSeconds + allRedSeconds); }
    // The light shown to `axis` at `t` seconds into the cycle.
    Phase PhaseAt(Axis axis, float t) const;
    Phase phase(Axis axis) const { return shown_[axis]; }

    void Start() override;
    void Update() override;

private:
    void Apply(bool force);
    float clock_ = 0;
    Phase shown_[2] = {Phase::Red, Phase::Red};
};

}  // namespace nh
