/*
 * Keeps an agent's goal and state flags and passes its requests to NavSystem, which does the crowd
 * work and writes position, velocity and path state back as a friend. A call acts only while the
 * agent is registered, between OnEnable and OnDisable. SetDestination merely queues a request, so
 * its outcome shows later through the flags.
 */
#include "engine/nav/NavMeshAgent.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavSystem.hpp"

namespace nh {

NavMeshAgent::~NavMeshAgent() {
    if (registered_)
        if (Engine* e = Engine::TryGet())
            if (auto* s = e->FindSystem<NavSystem>()) s->RemoveAgent(this);
}

void NavMeshAgent::OnEnable() {
    hasDestination_ = false;
    Engine::Get().System<NavSystem>().AddAgent(this);
}

void NavMeshAgent::OnDisable() {
    if (!registered_) return;
    NavSystem& s = Engine::Get().System<NavSystem>();
    // Needs crowdIndex_, which RemoveAgent resets to -1, so the path is dropped first.
    s.ResetPath(this);
    s.RemoveAgent(this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!registered_ || crowdIndex_ < 0) {
        Log::WarningOnce("nav-agent-inactive", "NavMeshAgent '", name(),
                         "': SetDestination needs an enabled agent on the navmesh");
        return false;
    }
    // Game code sets the same goal every physics step; only a new goal costs a request.
    if (hasDestination_ && (target - destination_).sqrMagnitude() < 1e-4f) return true;
    destination_ = target;
    hasDestination_ = true;
    Engine::Get().System<NavSystem>().QueueRequest(this);
    return true;
}

void NavMeshAgent::ResetPath() {
    if (registered_) Engine::Get().System<NavSystem>().ResetPath(this);
}

bool NavMeshAgent::Warp(const Vector3& pos) {
    if (!registered_) return false;
    return Engine::Get().System<NavSystem>().Warp(this, pos);
}

bool NavMeshAgent::isOnNavMesh() const { return registered_ && crowdIndex_ >= 0; }

bool NavMeshAgent::pathPending() const { return requestQueued_ || crowdPending_; }

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    // Infinity is only for an agent with no path yet; one still marked as having a path reports
    // the distance last measured.
    if (pathPending() && !hasPath_) return Mathf::Infinity;
    return remaining_;
}

}  // namespace nh
