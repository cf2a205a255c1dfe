#include "packages/driving/TrafficPedestrian.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "packages/driving/TrafficManager.hpp"

namespace nh {

void TrafficPedestrian::SetPath(Transform* path, int index, bool reverse) {
    path_ = path;
    sentIndex_ = -1;
    const int n = path ? path->childCount() : 0;
    if (n == 0) return;
    // Round a block the ends lie close together: walk on round. Along one side: turn back.
    float longest = 0;
    for (int i = 1; i < n; ++i)
        longest = std::max(longest, (path->GetChild(i)->position() - path->GetChild(i - 1)->position()).magnitude());
    loop_ = n > 3 && (path->GetChild(0)->position() - path->GetChild(n - 1)->position()).magnitude() <= longest * 1.5f;
    dir_ = reverse ? -1 : 1;
    index_ = std::clamp(index, 0, n - 1);
    NextPoint();
}

Transform* TrafficPedestrian::Target() const {
    Transform* p = path_.get();
    return p && index_ >= 0 && index_ < p->childCount() ? p->GetChild(index_) : nullptr;
}

void TrafficPedestrian::NextPoint() {
    Transform* p = path_.get();
    const int n = p ? p->childCount() : 0;
    if (n < 2) return;
    int next = index_ + dir_;
    if (loop_) {
        next = (next % n + n) % n;
    } else if (next < 0 || next >= n) {
        dir_ = -dir_;
        next = index_ + dir_;
    }
    index_ = next;
}

void TrafficPedestrian::ReleaseAgent() { ownsAgent_ = false; }

void TrafficPedestrian::ReclaimAgent() {
    if (ownsAgent_) return;
    ownsAgent_ = true;
    // Walk on from the point nearest to where the run ended.
    if (Transform* p = path_.get(); p && p->childCount() > 0) {
        const Vector3 at = transform()->position();
        float best = -1;
        for (int i = 0; i < p->childCount(); ++i) {
            const float d = (p->GetChild(i)->position() - at).sqrMagnitude();
            if (best < 0 || d < best) {
                best = d;
                index_ = i;
            }
        }
    }
    sentIndex_ = -1;
    if (NavMeshAgent* agent = agent_.get()) {
        agent->speed = walkSpeed;
        agent->Resume();
    }
}

void TrafficPedestrian::Start() {
    collider_ = GetComponent<Collider>();
    body_ = GetComponent<Rigidbody>();
    // Spread over walkers by where they start, not by instance id (which moves with the scenery).
    Vector3 p = transform()->position();
    colliderClock_ = float(uint32_t(std::lround(std::fabs(p.x) * 4) + std::lround(std::fabs(p.z) * 4) * 7) % 16u) / 32.0f;
    if (Animator* a = GetComponent<Animator>())
        if (a->HasParameter("walk")) {
            a->SetBool("walk", true);
            animator_ = a;
        }
    if (auto* agent = GetComponent<NavMeshAgent>()) {
        agent_ = agent;
        agent->speed = walkSpeed;
        agent->stoppingDistance = 0;
        agent->autoBraking = false;
        agent->SetEnabled(true);
        useAgent_ = agent->isOnNavMesh();
    }
}

void TrafficPedestrian::Update() {
    colliderClock_ -= Time::deltaTime;
    if (colliderClock_ <= 0) {
        colliderClock_ += 0.5f;
        Vector3 focus;
        if (Collider* c = collider_.get(); c && TrafficManager::instance && TrafficManager::instance->Focus(focus)) {
            Vector3 d = focus - transform()->position();
            d.y = 0;
            bool near = colliderDistance <= 0 || d.magnitude() < colliderDistance;
            if (c->enabled() != near) {
                c->SetEnabled(near);
                // A body left falling while the path moves it gathers speed without end, and its
                // swept bounds grow with it: every ray and pair test of the world pays for that.
                if (Rigidbody* rb = body_.get()) {
                    if (!near) bodyWasKinematic_ = rb->isKinematic;
                    rb->isKinematic = near ? bodyWasKinematic_ : true;
                    rb->SetVelocity({});
                }
            }
        }
    }
    if (!ownsAgent_) return;
    Transform* target = Target();
    if (!target) return;
    Transform* tr = transform();
    Vector3 goal = target->position();
    if (NavMeshAgent* agent = agent_.get()) {
        // The crowd may take a frame or two to place it; after that, walk without it.
        if (!useAgent_ && placeTries_ < 1.0f) {
            placeTries_ += Time::deltaTime;
            useAgent_ = agent->isOnNavMesh();
        }
        if (useAgent_ && agent->enabled()) {
            if (sentIndex_ != index_) {
                if (agent->SetDestination(goal)) sentIndex_ = index_;
                return;
            }
            Vector3 d = goal - tr->position();
            d.y = 0;
            if (d.magnitude() < reachDistance + 0.6f ||
                (!agent->pathPending() && agent->remainingDistance() < reachDistance)) {
                NextPoint();
            }
            return;
        }
        if (agent->enabled() && placeTries_ >= 1.0f) agent->SetEnabled(false);
    }
    // Stepped without its agent (switched off by whoever woke it): still a walk, not a glide.
    if (Animator* a = animator_.get(); a && !a->GetBool("walk")) a->SetBool("walk", true);
    Vector3 pos = tr->position();
    Vector3 d = goal - pos;
    d.y = 0;
    float dist = d.magnitude();
    if (dist < reachDistance) {
        NextPoint();
        return;
    }
    Vector3 dir = d / dist;
    float step = std::min(dist, walkSpeed * Time::deltaTime);
    tr->SetPositionAndRotation(pos + dir * step, Quaternion::LookRotation(dir));
}

}  // namespace nh
