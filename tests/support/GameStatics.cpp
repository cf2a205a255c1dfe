/*
 * Puts the game layer's static state back before each test, grouped by area. Singleton pointers
 * are only nulled, not deleted, because the objects are not owned here. Flags and counters need
 * their own reset: they outlive the objects, and one test's value would reach the next.
 */
#include "game/menus/ClotheHolder.hpp"
#include "game/menus/ClotheStore.hpp"
#include "game/menus/GunSelection.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/missions/timer.hpp"
#include "game/combat/EnemyHitReport.hpp"
#include "game/combat/GangsterInOpenWorld.hpp"
#include "game/player/GameControl.hpp"
#include "game/player/Gun.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/ShakeObject.hpp"
#include "tests/support/StaticReset.hpp"

namespace nh::testing {

namespace {

const StaticReset kWardrobe([] {
    ClotheStore::instacne = nullptr;
    // The choice is held apart from the instance pointer, so nulling the pointer alone would leave
    // it in place.
    ClotheStore::ForgetChoice();
    ClotheHolder::Instance = nullptr;
    GunSelection::instance = nullptr;
});
const StaticReset kMissions([] {
    DataHolderScript::Instance = nullptr;
    GameManager::instance = nullptr;
    GameManager::isRestart = false;
    UIManager::instance = nullptr;
    UIManager::Settime = false;
    timer::tmer = 0;
});
const StaticReset kPlayer([] {
    PlayerController::instance = nullptr;
    GameControl::manager = nullptr;
    Gun::isFire = false;
    ShakeObject::awakeCount = 0;
});
const StaticReset kCombat([] {
    GangsterInOpenWorld::instance = nullptr;
    EnemyHitReport::lastFrom = {};
    // Below any time on a clock that starts at zero, so a fresh state cannot be mistaken for a hit
    // at time 0.
    EnemyHitReport::lastTime = -1;
    EnemyHitReport::hits = 0;
});

}  // namespace

}  // namespace nh::testing
