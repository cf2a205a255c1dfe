/*
 * Waits for the configured delay in a routine, then loads the scene by build index.
 */
#include "game/missions/StartNextScene.hpp"

#include "engine/core/SceneManager.hpp"

namespace nh {

void StartNextScene::Start() { StartRoutine(PlayScene()); }

Routine StartNextScene::PlayScene() {
    co_await WaitForSeconds(mPlaySceneInSeconds);
    SceneManager::LoadScene(mNextScene);
}

}  // namespace nh
