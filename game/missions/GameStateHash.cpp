/*
 * Registers one callback that feeds settings, player, mission and cash state into the world hash.
 * Both managers are looked up when the callback runs, not at registration.
 */
#include "game/missions/GameStateHash.hpp"

#include "engine/app/StateHash.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/missions/timer.hpp"

namespace nh {

void AddGameStateToHash() {
    StateHash::AddSource("game", [](StateHash& h) {
        h.Add(UIManager::Settime);
        h.Add(timer::tmer);
        // Without a game manager its values are left out, so the number of values added varies
        // with the scene.
        if (GameManager* gm = GameManager::instance) {
            h.Add(gm->playerHealth);
            h.Add(gm->levelNum);
            h.Add(gm->missionRunning());
            h.Add(gm->gameOver);
            h.Add(gm->dead);
            h.Add(gm->enemyCount);
            h.Add(gm->policeCarCount);
            h.Add(gm->objCount);
        }
        if (UIManager* ui = UIManager::instance) {
            h.Add(ui->inGameCashCount);
            h.Add(ui->callInProgress);
            h.Add(ui->resultStatus);
        }
    });
}

}  // namespace nh
