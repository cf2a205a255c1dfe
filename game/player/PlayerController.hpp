#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

class Animator;
class Transform;

// The on-foot player's controls. Only what the mission call flow uses is here so far;
// melee, shooting and aiming come with the player controls.
class PlayerController : public Behaviour {
public:
    // The controller created last.
    static inline PlayerController* instance = nullptr;

    // The character's animator; looked up on this object on the first frame when unset.
    Ref<Animator> anim;
    // Shooting mode is on.
    bool shootModeStatus = false;
    // The phone model raised during a mission call.
    Ref<GameObject> mobilePhone;
    // The point enemies aim at.
    Ref<Transform> targetHitPoint;
    // The cash pick-up a dead civilian drops.
    const Template* cashCivilian = nullptr;

    // The assigned animator, else the one on this object; null when there is neither.
    Animator* animator() const;

    ~PlayerController() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Toggles shooting mode.
    void ShowShootingMode();
    // Drops a cash pick-up at `civilianPos` (a dying civilian's own marker).
    void InstantiateCash(Transform* civilianPos);
};

}  // namespace nh
