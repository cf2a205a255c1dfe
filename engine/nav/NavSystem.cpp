#include "engine/nav/NavSystem.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshData.hpp"
#include "engine/nav/NavMeshSource.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {

struct NavCrowd {
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    ~NavCrowd() { dtFreeCrowd(crowd); }
};

namespace {

constexpr int kInitialCapacity = 64;
// No per-frame visibility optimisation: its raycast is most of a crowd step, and Detour's own
// paths are already string-pulled; topology optimisation still straightens replanned paths.
constexpr unsigned char kBaseFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
// Steering round other agents, only worth its cost for agents that have neighbours.
constexpr unsigned char kCrowdedFlags = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
constexpr unsigned char kFullFlags = kBaseFlags | kCrowdedFlags;
constexpr unsigned char kSeparationOnly = DT_CROWD_SEPARATION;
// Beyond this the transform was moved by someone else on purpose, not by rounding: follow it.
constexpr float kExternalMove = 0.5f;

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

float Dist2D(const float* a, const float* b) { return std::hypot(a[0] - b[0], a[2] - b[2]); }

// The crowd's idea of an agent's size, derived in one place so placing and updating agree.
void FillSize(const NavMeshAgent* a, dtCrowdAgentParams& params) {
    const float r = std::max(a->radius, 0.01f);
    params.radius = r;
    params.height = std::max(a->height, 0.01f);
    params.maxAcceleration = std::max(a->acceleration, 0.0f);
    params.collisionQueryRange = r * 12;
    params.pathOptimizationRange = r * 30;
}

std::unique_ptr<NavCrowd> MakeCrowd(NavMeshData& mesh, int capacity) {
    auto c = std::make_unique<NavCrowd>();
    c->crowd = dtAllocCrowd();
    // Upper bound of agent radii for the neighbour grid; larger agents still work, they see fewer neighbours.
    const float maxRadius = std::max(1.0f, mesh.settings.agentRadius * 2);
    if (!c->crowd || !c->crowd->init(capacity, maxRadius, mesh.mesh)) return nullptr;
    c->capacity = capacity;
    // Medium-quality avoidance: cheap enough for hundreds of agents a frame.
    dtObstacleAvoidanceParams p = *c->crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    c->crowd->setObstacleAvoidanceParams(0, &p);
    dtQueryFilter* f = c->crowd->getEditableFilter(0);
    f->setIncludeFlags(1);
    f->setExcludeFlags(0);
    return c;
}

}  // namespace

NavSystem::NavSystem() = default;

NavSystem::~NavSystem() {
    // Agents and sources outlive nothing here: the engine destroys objects before systems.
    for (NavMeshAgent* a : agents_) {
        a->registered_ = false;
        a->crowdIndex_ = -1;
    }
}

int NavSystem::crowdCapacity() const { return crowd_ ? crowd_->capacity : 0; }

// ---- mesh -------------------------------------------------------------------

void NavSystem::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
    for (NavMeshAgent* a : agents_) Unplace(a);
    crowd_.reset();
    mesh_ = std::move(mesh);
    meshFromSources_ = false;
    if (!mesh_) return;
    crowd_ = MakeCrowd(mesh_->data(), std::max<int>(kInitialCapacity, int(std::bit_ceil(agents_.size()))));
    if (!crowd_) {
        Log::Error("navmesh: crowd could not be created");
        return;
    }
    for (NavMeshAgent* a : agents_) {
        a->placeTriedVersion_ = a->transform()->version();
        if (Place(a, a->transform()->position()) && a->hasDestination_) QueueRequest(a);
    }
}

void NavSystem::BuildFromSources() {
    sourcesChanged_ = false;
    NavBuildInput input;
    input.settings = buildSettings;
    for (NavMeshSource* s : sources_)
        input.AddMesh(s->vertices, s->indices, s->area, s->transform()->localToWorldMatrix());
    std::shared_ptr<NavMesh> mesh = input.triangleCount() ? NavMesh::Build(input) : nullptr;
    SetNavMesh(std::move(mesh));
    meshFromSources_ = true;
}

void NavSystem::OnFrameStart() {
    if (!sourcesChanged_) return;
    // A scene that never used sources keeps a mesh given with SetNavMesh.
    if (sources_.empty() && !meshFromSources_) {
        sourcesChanged_ = false;
        return;
    }
    BuildFromSources();
}

void NavSystem::AddSource(NavMeshSource* s) {
    sources_.push_back(s);
    sourcesChanged_ = true;
}

void NavSystem::RemoveSource(NavMeshSource* s) {
    std::erase(sources_, s);
    sourcesChanged_ = true;
}

// ---- agents -----------------------------------------------------------------

void NavSystem::AddAgent(NavMeshAgent* a) {
    agents_.push_back(a);
    a->registered_ = true;
    a->placeTriedVersion_ = a->transform()->version();
    if (crowd_) Place(a, a->transform()->position());
}

void NavSystem::RemoveAgent(NavMeshAgent* a) {
    Unplace(a);
    std::erase(agents_, a);
    a->registered_ = false;
    a->requestQueued_ = false;
    ++a->requestSerial_;
}

void NavSystem::EnsureCapacity(int agents) {
    if (!crowd_ || agents <= crowd_->capacity) return;
    int cap = crowd_->capacity;
    while (cap < agents) cap *= 2;
    auto grown = MakeCrowd(mesh_->data(), cap);
    if (!grown) return;
    // Move every agent over with its velocity and target; paths are planned again by the new crowd.
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* old = crowd_->crowd->getAgent(a->crowdIndex_);
        const int idx = grown->crowd->addAgent(old->npos, &old->params);
        if (idx < 0) {
            a->crowdIndex_ = -1;
            continue;
        }
        dtCrowdAgent* na = grown->crowd->getEditableAgent(idx);
        dtVcopy(na->vel, old->vel);
        if (old->targetRef && old->targetState != DT_CROWDAGENT_TARGET_FAILED &&
            old->targetState != DT_CROWDAGENT_TARGET_NONE)
            grown->crowd->requestMoveTarget(idx, old->targetRef, old->targetPos);
        a->crowdIndex_ = idx;
    }
    crowd_ = std::move(grown);
}

bool NavSystem::Place(NavMeshAgent* a, const Vector3& pos) {
    if (!crowd_) return false;
    NavMeshData& d = mesh_->data();
    const float p[3] = {pos.x, pos.y, pos.z};
    const float r = std::max(a->radius, 0.01f);
    const float ext[3] = {r * 2 + d.settings.cellSize, std::max(a->height, d.settings.agentHeight),
                          r * 2 + d.settings.cellSize};
    float nearest[3];
    if (!d.Nearest(p, ext, nearest)) return false;
    EnsureCapacity(int(agents_.size()));
    dtCrowdAgentParams params{};
    FillSize(a, params);
    params.maxSpeed = 0;
    params.separationWeight = 2;
    params.updateFlags = kFullFlags;
    params.userData = a;
    const int idx = crowd_->crowd->addAgent(nearest, &params);
    if (idx < 0) return false;
    a->crowdIndex_ = idx;
    a->appliedSpeed_ = -1;  // push the real parameters before the next step
    a->velocity_ = {};
    a->brakeSpeed_ = -1;
    a->stepTime_ = 0;
    return true;
}

void NavSystem::Unplace(NavMeshAgent* a) {
    if (a->crowdIndex_ >= 0 && crowd_) crowd_->crowd->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    a->velocity_ = {};
    a->hasPath_ = false;
    a->crowdPending_ = false;
}

bool NavSystem::Warp(NavMeshAgent* a, const Vector3& pos) {
    ResetPath(a);
    Unplace(a);
    a->transform()->SetPosition(pos);
    const bool placed = Place(a, pos);
    if (placed) {
        const float* np = crowd_->crowd->getAgent(a->crowdIndex_)->npos;
        if (a->updatePosition) a->transform()->SetPosition(V(np));
    }
    a->writtenPosition_ = a->transform()->position();
    a->writtenVersion_ = a->placeTriedVersion_ = a->transform()->version();
    return placed;
}

void NavSystem::ResetPath(NavMeshAgent* a) {
    a->hasDestination_ = false;
    a->requestQueued_ = false;
    a->hasPath_ = false;
    a->crowdPending_ = false;
    a->remaining_ = 0;
    a->brakeSpeed_ = -1;
    ++a->requestSerial_;
    if (a->crowdIndex_ >= 0) crowd_->crowd->resetMoveTarget(a->crowdIndex_);
}

void NavSystem::QueueRequest(NavMeshAgent* a) {
    a->requestQueued_ = true;
    requests_.push_back({Ref<NavMeshAgent>(a), ++a->requestSerial_});
}

void NavSystem::Serve(NavMeshAgent* a) {
    a->requestQueued_ = false;
    if (a->crowdIndex_ < 0) return;  // sent again once the agent is back on the mesh
    NavMeshData& d = mesh_->data();
    const float p[3] = {a->destination_.x, a->destination_.y, a->destination_.z};
    const float r = std::max(a->radius, 0.01f);
    const float nearExt[3] = {r * 2 + d.settings.cellSize, std::max(a->height, 2.0f), r * 2 + d.settings.cellSize};
    // Goals a little off the mesh (a player on a car roof) still get the closest walkable point.
    const float farExt[3] = {8, 16, 8};
    float nearest[3];
    dtPolyRef ref = d.Nearest(p, nearExt, nearest);
    if (!ref) ref = d.Nearest(p, farExt, nearest);
    if (!ref) {
        crowd_->crowd->resetMoveTarget(a->crowdIndex_);
        a->hasPath_ = false;
        return;
    }
    crowd_->crowd->requestMoveTarget(a->crowdIndex_, ref, nearest);
    a->crowdPending_ = true;
    a->brakeSpeed_ = -1;
}

void NavSystem::ApplyParams(NavMeshAgent* a, bool force) {
    float maxSpeed = a->isStopped ? 0.0f : std::max(a->speed, 0.0f);
    if (a->brakeSpeed_ >= 0) maxSpeed = std::min(maxSpeed, a->brakeSpeed_);
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a->crowdIndex_);
    // A halted agent needs no velocity sampling; it only yields to others.
    unsigned char flags = kBaseFlags;
    if (ag->nneis > 0) flags |= maxSpeed > 0 ? kCrowdedFlags : kSeparationOnly;
    dtCrowdAgentParams params = ag->params;
    FillSize(a, params);
    if (!force && maxSpeed == a->appliedSpeed_ && params.maxAcceleration == a->appliedAccel_ &&
        params.radius == a->appliedRadius_ && params.height == a->appliedHeight_ && flags == ag->params.updateFlags)
        return;
    params.maxSpeed = maxSpeed;
    params.updateFlags = flags;
    crowd_->crowd->updateAgentParameters(a->crowdIndex_, &params);
    a->appliedSpeed_ = maxSpeed;
    a->appliedAccel_ = params.maxAcceleration;
    a->appliedRadius_ = params.radius;
    a->appliedHeight_ = params.height;
}

void NavSystem::ReadBack(NavMeshAgent* a, float dt) {
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a->crowdIndex_);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
        Unplace(a);
        return;
    }
    a->velocity_ = V(ag->vel);
    Transform* tr = a->transform();
    if (a->updatePosition) {
        const Vector3 p = V(ag->npos);
        if (tr->version() != a->writtenVersion_ || (p - a->writtenPosition_).sqrMagnitude() > 1e-10f) {
            tr->SetPosition(p);
            a->writtenPosition_ = p;
        }
        // The agent moves its object. A simulated body on it that hovers a little above the
        // ground between placements never touches it, so gravity alone would pile up speed
        // without end, fling it through the floor and swell its swept bounds in every query.
        if (Rigidbody* rb = a->GetComponent<Rigidbody>(); rb && !rb->isKinematic) rb->SetVelocity(a->velocity_);
    }
    if (a->updateRotation && dt > 0) {
        const Vector3 flat{ag->vel[0], 0, ag->vel[2]};
        if (flat.sqrMagnitude() > 0.01f) {
            const Quaternion want = Quaternion::Euler(0, std::atan2(flat.x, flat.z) * Mathf::Rad2Deg, 0);
            const Quaternion now = tr->rotation();
            if (std::abs(Quaternion::Dot(now, want)) < 0.99999f)
                tr->SetRotation(Quaternion::RotateTowards(now, want, a->angularSpeed * dt));
        }
    }
    a->writtenVersion_ = tr->version();

    const unsigned char ts = ag->targetState;
    a->crowdPending_ = ts == DT_CROWDAGENT_TARGET_REQUESTING || ts == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                       ts == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    if (ts == DT_CROWDAGENT_TARGET_FAILED) {
        a->hasPath_ = false;
    } else {
        a->hasPath_ = ts == DT_CROWDAGENT_TARGET_VALID || (a->crowdPending_ && ag->targetReplan);
    }
    if (ts != DT_CROWDAGENT_TARGET_VALID) {
        a->brakeSpeed_ = -1;
        return;
    }
    // Distance along the corners the crowd looks ahead to; the rest is taken as a straight line.
    float dist = 0;
    const float* from = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        dist += Dist2D(from, &ag->cornerVerts[i * 3]);
        from = &ag->cornerVerts[i * 3];
    }
    const bool endInView = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endInView) dist += Dist2D(from, ag->targetPos);
    a->remaining_ = dist;
    // A goal closer than this counts as reached, so a zero stopping distance does not creep forever.
    constexpr float kArrived = 0.05f;
    if (endInView && dist <= std::max(a->stoppingDistance, kArrived))
        a->brakeSpeed_ = 0;
    else if (endInView && a->autoBraking)
        a->brakeSpeed_ = std::sqrt(2 * std::max(a->acceleration, 0.0f) * (dist - a->stoppingDistance));
    else
        a->brakeSpeed_ = -1;
}

void NavSystem::Tick(float dt) {
    if (!crowd_ || dt <= 0) return;
    int budget = std::max(1, maxPathRequestsPerFrame);

    // Agents off the mesh try again when their object moves; agents moved by game code follow it.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        Transform* tr = a->transform();
        if (a->crowdIndex_ < 0) {
            if (budget > 0 && tr->version() != a->placeTriedVersion_) {
                --budget;
                a->placeTriedVersion_ = tr->version();
                if (Place(a, tr->position()) && a->hasDestination_ && !a->requestQueued_) QueueRequest(a);
            }
        } else if (a->updatePosition && tr->version() != a->writtenVersion_) {
            // Small moves are overwritten by the crowd position in ReadBack.
            const Vector3 p = tr->position();
            const Vector3 np = V(crowd_->crowd->getAgent(a->crowdIndex_)->npos);
            if ((p - np).magnitude() > kExternalMove) {
                const bool hadDestination = a->hasDestination_;
                Unplace(a);
                a->placeTriedVersion_ = tr->version();
                if (Place(a, p) && hadDestination && !a->requestQueued_) QueueRequest(a);
            }
        }
    }

    while (budget > 0 && !requests_.empty()) {
        Request r = requests_.front();
        requests_.pop_front();
        NavMeshAgent* a = r.agent.get();
        if (!a || !a->registered_ || r.serial != a->requestSerial_ || !a->requestQueued_) continue;
        --budget;
        Serve(a);
    }

    // Agents stepping together share one crowd update, so they are grouped by the time they cover:
    // a frame for those at full rate, several for those far from the focus.
    ++frame_;
    stepping_.clear();
    stepTimes_.clear();
    int placed = 0;
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        ++placed;
        a->stepTime_ += dt;
        if (!DueThisFrame(a)) continue;
        stepping_.push_back(a);
        if (std::find(stepTimes_.begin(), stepTimes_.end(), a->stepTime_) == stepTimes_.end())
            stepTimes_.push_back(a->stepTime_);
        ApplyParams(a, false);
    }
    // With nobody due, path requests still move on while every agent waits for its turn.
    if (stepTimes_.empty()) stepTimes_.push_back(dt);
    for (float t : stepTimes_) StepGroup(t, placed);
}

bool NavSystem::DueThisFrame(const NavMeshAgent* a) const {
    const int interval = std::max(1, farStepInterval);
    if (!hasFocus_ || interval == 1 || (frame_ + uint32_t(a->crowdIndex_)) % uint32_t(interval) == 0) return true;
    const float* p = crowd_->crowd->getAgent(a->crowdIndex_)->npos;
    const float dx = p[0] - focus_.x, dy = p[1] - focus_.y, dz = p[2] - focus_.z;
    return dx * dx + dy * dy + dz * dz <= fullRateDistance * fullRateDistance;
}

void NavSystem::StepGroup(float dt, int placed) {
    int count = 0;
    for (NavMeshAgent* a : stepping_)
        if (a->stepTime_ == dt) {
            a->stepNow_ = true;
            ++count;
        }
    // Detour steps every walking agent with one time step; the others are held still for this
    // update by looking like agents on an off-mesh link, so they stay in the neighbour grid and
    // are still avoided.
    held_.clear();
    if (count < placed)
        for (NavMeshAgent* a : agents_) {
            if (a->crowdIndex_ < 0 || a->stepNow_) continue;
            dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(a->crowdIndex_);
            if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            ag->state = DT_CROWDAGENT_STATE_OFFMESH;
            held_.push_back(a->crowdIndex_);
        }
    crowd_->crowd->update(dt, nullptr);
    for (int idx : held_) crowd_->crowd->getEditableAgent(idx)->state = DT_CROWDAGENT_STATE_WALKING;
    for (NavMeshAgent* a : stepping_) {
        if (!a->stepNow_) continue;
        a->stepNow_ = false;
        a->stepTime_ = 0;
        if (a->crowdIndex_ >= 0) ReadBack(a, dt);
    }
}

}  // namespace nh
