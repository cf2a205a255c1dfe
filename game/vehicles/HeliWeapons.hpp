#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

// The helicopter's forward gun and its two rocket pods, on a child of the helicopter. Shots
// are rays from the pivots: the sound and the muzzle flash come at once, and what was hit is
// reached a moment later, the longer the farther: the gun pushes it, a rocket pushes it and
// blasts everything round the point. Both hurt what they reach through its damage entry point,
// the gun as a player's shot and a rocket as the player's rocket. Ammunition only runs down;
// nothing fires unless the pilot has the controls.
class HeliWeapons : public Behaviour {
public:
    // 0 the gun muzzle, 1 the right rocket pod, 2 the left one; each with a sound and a flash.
    std::vector<Ref<GameObject>> WeaponsPivot;
    int Rockets = 12;
    int Bullets = 400;
    // Seconds between two rockets, and between two gun shots.
    float RocketReloadTime = 0.8f;
    float BulletReloadTime = 0.1f;
    // Health a gun shot and a rocket take from what they reach.
    float bulletDamage = 20;
    float rocketDamage = 500;
    // Seconds of flight per metre to the point hit.
    static constexpr float kBulletDelayPerMetre = 0.012f;
    static constexpr float kRocketDelayPerMetre = 0.018f;
    // Pushes: the gun's and the rocket's on the target, the blast round the point.
    static constexpr float kBulletPush = 300, kRocketPush = 600;
    static constexpr float kBlastForce = 300, kBlastRadius = 10, kBlastUpwards = 3;

    // Seen flying to the point hit (moved by HeliTracer), and shown where a rocket lands;
    // both may be empty.
    const Template* rocketModel = nullptr;
    const Template* tracerModel = nullptr;
    const Template* rocketImpact = nullptr;
    // Metres a rocket that hits nothing is seen to fly.
    float missRange = 250;

    float curRocketReload() const { return _curRocketReload; }
    float curBulletReload() const { return _curBulletReload; }
    // The pod the next rocket leaves from: true the right one.
    bool rightRocketSide() const { return _rightRocketSide; }
    // Shots on their way (for the HUD and the tests).
    int shotsInFlight() const { return inFlight_; }

    void Awake() override;
    void Update() override;

private:
    void FireGun();
    void FireRocket();
    void Flash(GameObject* pivot, float pitchLow, float pitchHigh);
    void ShowFlight(const Template* model, GameObject* pivot, const Vector3& to, float seconds);
    Routine BulletFlight(Ref<GameObject> target, float delay);
    Routine RocketFlight(Ref<GameObject> target, Vector3 point, float delay);
    Vector3 HeliForward() const;

    float _curRocketReload = 0;
    float _curBulletReload = 0;
    bool _rightRocketSide = false;
    Ref<GameObject> _heli;
    int inFlight_ = 0;
};

}  // namespace nh
