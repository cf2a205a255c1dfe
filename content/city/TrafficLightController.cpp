/*
 * Runs a clock from `offset` and derives both axes' phases from it, so the two can't drift apart.
 * Apply pushes a phase to the lane nodes and lamp renderers only when it changes.
 */
#include "content/city/TrafficLightController.hpp"

#include <cmath>

#include "engine/core/Time.hpp"

namespace nh {

TrafficLightController::Phase TrafficLightController::PhaseAt(Axis axis, float t) const {
    float len = cycleLength();
    if (len <= 0) return Phase::Green;
    t = std::fmod(t, len);
    if (t < 0) t += len;
    // With the default times the cycle is 37 seconds and half is 18.5. At t = 20 north-south is
    // past 17, so red, while east-west is at 1.5, so green.
    float half = len * 0.5f;
    // North-south owns the first half of the cycle, east-west the second.
    float local = axis == NorthSouth ? t : std::fmod(t + half, len);
    if (local < greenSeconds) return Phase::Green;
    if (local < greenSeconds + amberSeconds) return Phase::Amber;
    return Phase::Red;
}

void TrafficLightController::Start() {
    clock_ = offset;
    // Forced, because shown_ starts as Red: an axis that begins on red would otherwise count as
    // unchanged and leave its nodes and lamps unset.
    Apply(true);
}

void TrafficLightController::Update() {
    clock_ += Time::deltaTime;
    Apply(false);
}

void TrafficLightController::Apply(bool force) {
    for (int a = 0; a < 2; ++a) {
        Phase p = PhaseAt(Axis(a), clock_);
        if (!force && p == shown_[a]) continue;
        shown_[a] = p;
        TrafficMode mode = p == Phase::Green ? TrafficMode::Go : p == Phase::Amber ? TrafficMode::Wait : TrafficMode::Stop;
        for (auto& n : nodes[a])
            if (Node* node = n.get()) node->trafficMode = mode;
        auto show = [](std::vector<Ref<MeshRenderer>>& v, bool on) {
            for (auto& r : v)
                if (MeshRenderer* mr = r.get()) mr->SetEnabled(on);
        };
        show(green[a], p == Phase::Green);
        show(amber[a], p == Phase::Amber);
        show(red[a], p == Phase::Red);
    }
}

}  // namespace nh
