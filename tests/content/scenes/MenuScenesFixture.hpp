#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/menus/GameSettings.hpp"
#include "game/missions/UIManager.hpp"
#include "tests/engine/prefs/TempFolder.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

// The game's real build list from a fresh install: every step goes through taps and keys.
class MenuScenes : public EngineFixture {
protected:
    void SetUp() override {
        frameTime = 1.0f / 30.0f;
        EngineFixture::SetUp();
        // The open world's caches are shared with the other real-world tests; progress is the test's own.
        DataFolder::Override(std::filesystem::current_path() / "test-cache" / "gameplay3");
        PlayerPrefs::Open(folder.path());
        engine().System<AudioSystem>();
        ui = &engine().System<UISystem>();
        ui->SetScreenSize(1280, 720);
        SceneManager::SetBuildList(RegisteredScenes());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Time::timeScale = 1;
        PlayerPrefs::Close();
        DataFolder::ClearOverride();
    }

    void Launch() {
        ASSERT_TRUE(engine().sceneManager().LoadNow(0));
        StepFrames(2);
    }
    std::string Active() { return SceneManager::GetActiveScene().name(); }
    bool WaitFor(const std::string& scene, int frames = 600) {
        return StepUntil([&] { return Active() == scene; }, frames);
    }

    static GameObject* FindIn(Transform* t, const std::string& name) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy())
            return nullptr;
        if (go->name == name)
            return go;
        for (Transform* c : t->children())
            if (GameObject* hit = FindIn(c, name))
                return hit;
        return nullptr;
    }
    // The shown object of that name, searched under `under` (or the whole scene).
    // (A loading panel kept up for the next scene's build counts as shown.)
    GameObject* Shown(const std::string& name, GameObject* under = nullptr) {
        if (under)
            return FindIn(under->transform(), name);
        for (Scene* scene : {&SceneManager::GetActiveScene(), engine().sceneManager().persistentScene()})
            for (GameObject* root : scene->GetRootGameObjects())
                if (GameObject* hit = FindIn(root->transform(), name))
                    return hit;
        return nullptr;
    }
    // A finger taps the shown button of that name; `frames` frames pass.
    void Tap(const std::string& name, GameObject* under = nullptr, int frames = 2) {
        GameObject* go = Shown(name, under);
        ASSERT_NE(go, nullptr) << "no shown " << name;
        ASSERT_NE(go->GetComponent<Button>(), nullptr) << name << " is not a button";
        ui->ClickAt(UISystem::CentreOf(go));
        StepFrames(frames);
    }

    TempFolder folder;
    UISystem* ui = nullptr;
};

}  // namespace nh::testing
