#pragma once
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class AudioSource;
class NavMeshAgent;
class Transform;
class TrafficPedestrian;

// A civilian (layer 19): walks its waypoint path with its navigation agent, screams and runs when
// hurt, is run over by fast cars and bikes, and when killed pays the kill cash and drops a cash
// pick-up. A traffic walker carries one too: the walker strolls, and the civilian takes the agent
// over only while it runs (and hands it back after), so one of them steers at a time.
class CiviliansAI : public Behaviour {
public:
    ~CiviliansAI() override;

    // Parent of the waypoints, in walking order; each a trigger tagged "waypoint".
    Ref<Transform> path;
    int startingPoint = 0;
    AudioClip leftFootStep, rightFootStep;
    AudioClip scream;
    AudioClip death;
    // Found on the first frame: the first audio source on the civilian or its children, and its own.
    Ref<AudioSource> deathAudio;
    Ref<AudioSource> myAudio;
    std::vector<Ref<Transform>> points;
    Ref<NavMeshAgent> agent;
    int counter = 0;
    Ref<Transform> target;
    float health = 100;
    bool isDead = false;
    // Cash paid to the player for the kill.
    int killCashPoint = 50;

    // Agent speeds (metres per second) while running and once the run is over.
    float runSpeed = 0.8f;
    float walkSpeedAfterRun = 0.1f;
    // Metres a civilian without a path of its own runs from what scared it.
    float fleeDistance = 30;

    // Every hit on a civilian comes through here.
    void GetDamage(float damageAmt);
    void Run();
    void IncreaseSpeed();
    void EndRun();
    void Death();
    // Footsteps, called by the walking animation's events.
    void LeftFoot();
    void RightFoot();

    // Something frightening happened at `point` (a shot, a blast, a burning wreck): the living,
    // awake civilians within `radius` metres run from it. Returns how many were scared.
    static int PanicAt(const Vector3& point, float radius);
    // Runs away from `threat` as after a hit, without the hit.
    void Flee(const Vector3& threat);

    // The civilian or the walker steers the agent now.
    bool steersAgent() const { return steering_; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void HitBy(GameObject* other);
    void StartRun(const Vector3* threat);
    void TakeAgent();
    void GiveAgentBack();
    TrafficPedestrian* walker() const;

    bool steering_ = false;
    bool hasFleePoint_ = false;
    Vector3 fleePoint_{};
    // Runs under way; the last EndRun hands the agent back.
    int runs_ = 0;
};

}  // namespace nh
