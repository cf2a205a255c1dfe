/*
 * Picks the followed target once, at start; without a manager or active player the assigned target
 * stays.
 */
#include "game/player/FlyCameraSmoothFollow.hpp"

#include "engine/core/GameObject.hpp"
#include "game/missions/GameManager.hpp"

namespace nh {

void FlyCameraSmoothFollow::Start() {
    if (GameManager* gm = GameManager::instance)
        if (GameObject* p = gm->activePlayer.get())
            target = p->transform();
}

}  // namespace nh
