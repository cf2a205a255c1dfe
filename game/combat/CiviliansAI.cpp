#include "game/combat/CiviliansAI.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/GameLayers.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/driving/BikeController.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/driving/TrafficPedestrian.hpp"

namespace nh {

namespace {

// Every civilian alive in the scene, for the panic query (cheaper than a physics overlap and
// independent of which colliders are switched off far from the player).
std::vector<CiviliansAI*>& Registry() {
    static std::vector<CiviliansAI*> all;
    return all;
}

// Speed (km/h) of the car or bike that `go` belongs to; negative when it is neither.
float VehicleSpeed(GameObject* go) {
    if (auto* car = go->GetComponent<CarController>()) return car->CurrentSpeed();
    if (auto* bike = go->GetComponent<BikeController>()) return bike->CurrentSpeed();
    return -1;
}

}  // namespace

CiviliansAI::~CiviliansAI() = default;

void CiviliansAI::Awake() { Registry().push_back(this); }

void CiviliansAI::OnDestroy() { std::erase(Registry(), this); }

void CiviliansAI::Start() {
    // The death cry comes from the first source found (its own first), the rest from its own.
    deathAudio = GetComponentInChildren<AudioSource>();
    myAudio = GetComponent<AudioSource>();
    points.clear();
    if (Transform* p = path.get())
        for (Transform* c : p->children()) points.push_back(c);
    agent = GetComponent<NavMeshAgent>();
    counter = startingPoint;
    target = startingPoint >= 0 && startingPoint < int(points.size()) ? points[size_t(startingPoint)] : Ref<Transform>();
}

void CiviliansAI::FixedUpdate() {
    NavMeshAgent* a = agent.get();
    if (!a || !a->enabled()) return;
    if (Transform* t = target.get()) {
        // A traffic walker's own stroll steers the agent unless the civilian has taken it.
        if (walker() && !steering_) return;
        a->SetDestination(t->position());
    } else if (steering_ && hasFleePoint_) {
        a->SetDestination(fleePoint_);
    }
}

void CiviliansAI::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* go = other->gameObject();
    if (!go->CompareTag("waypoint")) {
        // A walker's body is a trigger: a car driving into it is the contact.
        HitBy(go);
        return;
    }
    ++counter;
    Transform* p = path.get();
    if (!p) return;
    for (Transform* c : p->children()) {
        if (c->gameObject()->name != go->name) continue;
        if (counter == int(points.size())) {
            counter = 0;
        } else if (counter >= 0 && counter < int(points.size())) {
            target = points[size_t(counter)];
        }
        return;
    }
}

void CiviliansAI::OnCollisionEnter(const Collision& collision) { HitBy(collision.gameObject); }

void CiviliansAI::HitBy(GameObject* other) {
    if (!other) return;
    // A part of a vehicle reports as its body.
    if (Collider* c = other->GetComponent<Collider>())
        if (Rigidbody* rb = c->attachedRigidbody()) other = rb->gameObject();
    const int layer = other->layer;
    if (layer != GameLayers::Default && layer != GameLayers::Vehicles && layer != 11) return;
    // Only the vehicle the player drives runs people over: a walker clipped by traffic would
    // otherwise pay the player for a kill it never made.
    GameManager* gm = GameManager::instance;
    if (gm && gm->activePlayer.get() != other) return;
    if (VehicleSpeed(other) > 10) GetDamage(100);
}

void CiviliansAI::GetDamage(float damageAmt) {
    health -= damageAmt;
    if (health > 0)
        Run();
    else
        Death();
}

void CiviliansAI::Run() {
    GameManager* gm = GameManager::instance;
    GameObject* player = gm ? gm->activePlayer.get() : nullptr;
    if (player) {
        const Vector3 from = player->transform()->position();
        StartRun(&from);
    } else {
        StartRun(nullptr);
    }
}

void CiviliansAI::Flee(const Vector3& threat) {
    if (isDead) return;
    if (runs_ > 0) {
        // Already running: a new shot or blast turns it away from the latest threat, without
        // another scream or a longer run for every shot of a burst.
        if (steering_ && hasFleePoint_) {
            Vector3 away = transform()->position() - threat;
            away.y = 0;
            if (away.sqrMagnitude() > 1e-4f) fleePoint_ = transform()->position() + away.normalized() * fleeDistance;
        }
        return;
    }
    StartRun(&threat);
}

void CiviliansAI::StartRun(const Vector3* threat) {
    if (myAudio && scream) myAudio->PlayOneShot(scream);
    if (auto* anim = GetComponent<Animator>()) anim->SetBool("isRun", true);
    if (threat && points.empty()) {
        // No path of its own (a traffic walker): straight away from the threat.
        Vector3 away = transform()->position() - *threat;
        away.y = 0;
        if (away.sqrMagnitude() < 1e-4f) away = transform()->forward();
        fleePoint_ = transform()->position() + away.normalized() * fleeDistance;
        hasFleePoint_ = true;
        TakeAgent();
    }
    if (NavMeshAgent* a = agent.get()) a->Stop();
    ++runs_;
    Invoke(&CiviliansAI::IncreaseSpeed, 0.8f);
    Invoke(&CiviliansAI::EndRun, 6.0f);
}

void CiviliansAI::IncreaseSpeed() {
    NavMeshAgent* a = agent.get();
    if (!a || !a->enabled()) return;
    a->Resume();
    a->speed = runSpeed;
    if (steering_ && hasFleePoint_) a->SetDestination(fleePoint_);
}

void CiviliansAI::EndRun() {
    if (auto* anim = GetComponent<Animator>()) anim->SetBool("isRun", false);
    if (NavMeshAgent* a = agent.get()) a->speed = walkSpeedAfterRun;
    runs_ = std::max(0, runs_ - 1);
    if (runs_ == 0 && !isDead) GiveAgentBack();
}

void CiviliansAI::Death() {
    if (isDead) return;
    target = Ref<Transform>();
    if (deathAudio && death) deathAudio->PlayOneShot(death);
    GameManager* gm = GameManager::instance;
    if (gm && gm->uiManRef) gm->uiManRef->AddCivilianKillCash(killCashPoint);
    if (gm && gm->activePlayer)
        if (auto* pc = gm->activePlayer->GetComponent<PlayerController>())
            pc->InstantiateCash(transform()->childCount() > 0 ? transform()->GetChild(0) : transform());
    if (NavMeshAgent* a = agent.get(); a && a->enabled()) {
        a->Stop();
        a->speed = 0;
        a->SetEnabled(false);
    }
    isDead = true;
    if (auto* rb = GetComponent<Rigidbody>()) rb->isKinematic = true;
    if (auto* anim = GetComponent<Animator>()) {
        anim->SetBool("isRun", false);
        anim->SetTrigger("Dead");
    }
    // A traffic walker stops strolling and leaves the traffic's count now, not when removed.
    if (TrafficPedestrian* w = walker()) {
        w->ReleaseAgent();
        w->SetEnabled(false);
        if (TrafficManager::instance) TrafficManager::instance->OnPedestrianDied(gameObject());
    }
    steering_ = false;
    Destroy(gameObject(), 2.5f);
}

void CiviliansAI::LeftFoot() {
    if (myAudio && leftFootStep) myAudio->PlayOneShot(leftFootStep);
}

void CiviliansAI::RightFoot() {
    if (myAudio && rightFootStep) myAudio->PlayOneShot(rightFootStep);
}

int CiviliansAI::PanicAt(const Vector3& point, float radius) {
    int scared = 0;
    // Flee may not add or remove civilians, but copy anyway: a scream's callbacks are not ours.
    const std::vector<CiviliansAI*> all = Registry();
    for (CiviliansAI* c : all) {
        // Dormant ones (switched off far from the player) have nobody to run from.
        if (c->isDead || !c->isActiveAndEnabled()) continue;
        if ((c->transform()->position() - point).sqrMagnitude() > radius * radius) continue;
        c->Flee(point);
        ++scared;
    }
    return scared;
}

TrafficPedestrian* CiviliansAI::walker() const { return GetComponent<TrafficPedestrian>(); }

void CiviliansAI::TakeAgent() {
    if (steering_) return;
    steering_ = true;
    if (TrafficPedestrian* w = walker()) w->ReleaseAgent();
}

void CiviliansAI::GiveAgentBack() {
    if (!steering_) return;
    steering_ = false;
    hasFleePoint_ = false;
    if (TrafficPedestrian* w = walker()) w->ReclaimAgent();
}

}  // namespace nh
