#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/nav/NavBuildSettings.hpp"
#include "engine/nav/NavMesh.hpp"

namespace nh {

class NavMeshAgent;
class NavMeshSource;
struct NavCrowd;

// Owns the scene's navmesh and the one crowd every NavMeshAgent walks in. Builds the mesh from the
// enabled NavMeshSource components at the start of the frame after they change; steps the crowd
// every frame with game time, after Update and routines (agents far from the focus less often).
class NavSystem final : public EngineSystem {
public:
    NavSystem();
    ~NavSystem() override;

    // Used for meshes built from NavMeshSource components.
    NavBuildSettings buildSettings;
    // Path requests and placement queries served per frame; the rest wait for later frames.
    int maxPathRequestsPerFrame = 64;
    // Agents farther than this from the focus (metres) step only every `farStepInterval` frames,
    // each step covering the game time since their last, spread evenly over the frames.
    float fullRateDistance = 60.0f;
    int farStepInterval = 3;

    // Where the player is, set every frame; without a focus every agent steps every frame.
    void SetFocus(const Vector3& point) {
        focus_ = point;
        hasFocus_ = true;
    }
    void ClearFocus() { hasFocus_ = false; }

    // Replaces the mesh; agents are put back on the new one where they stand.
    void SetNavMesh(std::shared_ptr<NavMesh> mesh);
    NavMesh* navMesh() const { return mesh_.get(); }
    // Builds now from the enabled sources instead of waiting for the next frame.
    void BuildFromSources();
    void MarkSourcesChanged() { sourcesChanged_ = true; }

    int agentCount() const { return int(agents_.size()); }
    int crowdCapacity() const;
    int queuedPathRequests() const { return int(requests_.size()); }

    // Advances the crowd by `dt` game seconds and moves the agents' objects; OnAnimate calls it.
    void Tick(float dt);

    void OnFrameStart() override;
    // The scene's navmesh is built (or read from the cache) with the scene, not in its first frame.
    void OnSceneLoaded() override { OnFrameStart(); }
    void OnAnimate(float dt) override { Tick(dt); }

private:
    friend class NavMeshAgent;
    friend class NavMeshSource;
    struct Request {
        Ref<NavMeshAgent> agent;
        uint32_t serial;
    };

    void AddSource(NavMeshSource* s);
    void RemoveSource(NavMeshSource* s);
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    void QueueRequest(NavMeshAgent* a);
    // Puts the agent in the crowd at the mesh point nearest `pos`; false if there is none near.
    bool Place(NavMeshAgent* a, const Vector3& pos);
    void Unplace(NavMeshAgent* a);
    bool Warp(NavMeshAgent* a, const Vector3& pos);
    void ResetPath(NavMeshAgent* a);
    void Serve(NavMeshAgent* a);
    void ApplyParams(NavMeshAgent* a, bool force);
    void EnsureCapacity(int agents);
    void ReadBack(NavMeshAgent* a, float dt);
    bool DueThisFrame(const NavMeshAgent* a) const;
    void StepGroup(float dt, int placed);

    std::shared_ptr<NavMesh> mesh_;
    bool meshFromSources_ = false;
    bool sourcesChanged_ = false;
    std::vector<NavMeshSource*> sources_;
    std::vector<NavMeshAgent*> agents_;
    std::deque<Request> requests_;
    std::unique_ptr<NavCrowd> crowd_;
    Vector3 focus_{};
    bool hasFocus_ = false;
    uint32_t frame_ = 0;
    // Reused every frame: the agents stepping now and the crowd entries held still meanwhile.
    std::vector<NavMeshAgent*> stepping_;
    std::vector<int> held_;
    std::vector<float> stepTimes_;
};

}  // namespace nh
