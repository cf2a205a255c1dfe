/*
 * Unlocks mission buttons from the saved progress and turns a tap into a scene load. Choosing a
 * chapter saves its mission number before the load begins, so the next scene can read it from the
 * preferences. Both ways out of the screen go through one guarded loader, which shares the pending
 * operation with the loading routine.
 */
#include "game/missions/LevelSelectionManager.hpp"

#include "engine/app/Application.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Transform.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "game/progress/ProgressKeys.hpp"

namespace nh {

void LevelSelectionManager::Start() {
    unlockedlevel = PlayerPrefs::GetInt(ProgressKeys::LevelsDone);
    if (unlockedlevel >= 0) {
        // The bound is inclusive, so the next mission opens too: with 2 missions done, buttons 0,
        // 1 and 2 are enabled.
        for (int i = 0; i <= unlockedlevel && i < int(levelbtns.size()); ++i) {
            Button* b = levelbtns[size_t(i)].get();
            if (!b)
                continue;
            b->SetEnabled(true);
            Transform* t = b->transform();
            if (!t->children().empty())
                t->GetChild(0)->gameObject()->SetActive(false);
        }
    }
    Screen::SetSleepTimeout(Screen::NeverSleep);
}

void LevelSelectionManager::PlayClip(int Clipno) {
    if (Clipno < 0 || Clipno >= int(_audioClip.size()) || !_audioClip[size_t(Clipno)])
        return;
    if (auto* source = GetComponent<AudioSource>())
        source->PlayOneShot(_audioClip[size_t(Clipno)]);
}

void LevelSelectionManager::SelectChapter(int chapterNum) {
    PlayClip(0);
    // Missions count from 0, so chapter 3 is stored as mission 2.
    PlayerPrefs::SetInt(ProgressKeys::CurrentLevel, chapterNum - 1);
    StartLoading("GamePlay");
}

void LevelSelectionManager::GoBack() {
    PlayClip(0);
    StartLoading("MainSelection");
}

void LevelSelectionManager::StartLoading(const std::string& scene) {
    // A second tap while the first load runs must not start another.
    if (ScenetoLoad && !ScenetoLoad->isDone)
        return;
    StartRoutine(Loading(scene));
}

Routine LevelSelectionManager::Loading(std::string loadLevel) {
    if (LoadingDialog)
        LoadingDialog->gameObject()->SetActive(true);
    ScenetoLoad = SceneManager::LoadSceneAsync(loadLevel);
    // No operation means no load began; the panel is hidden again and the null operation lets a
    // later tap retry.
    if (!ScenetoLoad) {
        if (LoadingDialog)
            LoadingDialog->gameObject()->SetActive(false);
        co_return;
    }
    co_await WaitFor(ScenetoLoad);
}

}  // namespace nh
