#include "game/menus/ClotheStore.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/missions/timer.hpp"
#include "game/player/PlayerController.hpp"
#include "tests/support/StaticReset.hpp"

namespace nh::testing {

namespace {

const StaticReset kWardrobe([] {
    ClotheStore::instacne = nullptr;
    ClotheStore::ForgetChoice();
});
const StaticReset kMissions([] {
    DataHolderScript::Instance = nullptr;
    GameManager::instance = nullptr;
    GameManager::isRestart = false;
    UIManager::instance = nullptr;
    UIManager::Settime = false;
    timer::tmer = 0;
});
const StaticReset kPlayer([] { PlayerController::instance = nullptr; });

}  // namespace

}  // namespace nh::testing
