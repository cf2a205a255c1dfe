#include "game/player/PlayerController.hpp"

#include "engine/anim/Animator.hpp"

namespace nh {

PlayerController::~PlayerController() {
    if (instance == this) instance = nullptr;
}

void PlayerController::Awake() { instance = this; }

void PlayerController::Start() {
    if (!anim) anim = GetComponent<Animator>();
}

void PlayerController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace nh
