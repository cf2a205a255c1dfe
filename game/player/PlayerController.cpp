#include "game/player/PlayerController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Transform.hpp"

namespace nh {

PlayerController::~PlayerController() {
    if (instance == this) instance = nullptr;
}

void PlayerController::Awake() { instance = this; }

Animator* PlayerController::animator() const {
    if (Animator* a = anim.get()) return a;
    return GetComponent<Animator>();
}

void PlayerController::Start() {
    anim = animator();  // keeps an assigned animator, else pins the one on this object
}

void PlayerController::InstantiateCash(Transform* civilianPos) {
    if (!cashCivilian || !civilianPos)
        return;
    Instantiate(*cashCivilian, civilianPos->position(), civilianPos->rotation());
}

void PlayerController::ShowShootingMode() { shootModeStatus = !shootModeStatus; }

void PlayerController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace nh
