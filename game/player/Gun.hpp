#pragma once
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"

namespace nh {

class Transform;

// A gun mounted on a vehicle: fires a bullet object every `fireGunRate` while the vehicle fire
// button is held.
class Gun : public Behaviour {
public:
    // The vehicle fire button is held (shared by every vehicle gun).
    static inline bool isFire = false;

    float fireGunRate = 10;  // seconds between shots
    const Template* bullet = nullptr;
    Ref<GameObject> BulletsParent;
    Ref<GameObject> muzzzleFlash;
    Ref<Transform> InstantiatePoint;
    AudioClip bulletShootSound;
    // The last bullet spawned.
    Ref<GameObject> BulletPrefab;
    float nextFireTime = 0;  // seconds of game time

    ~Gun() override;
    void Start() override;
    void Update() override;

    void Shoot();
    Routine GameObjFalse(GameObject* obj, float time);
};

}  // namespace nh
